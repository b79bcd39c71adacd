// The label program's window, offscreen, with the recording printer and products given
// in memory; messages answered by script.
#include "rotulex/tfprincipal.h"

#include "qv/labelprinter/port.h"
#include "qv/messages.h"
#include "qv/settings/inifile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rotulex;
using qv::etq::RecordingLabelPrinter;

namespace {

std::vector<Product> catalogue()
{
    return {
        {1, QStringLiteral("ARROZ TIPO 1 5KG"), 24.9, QStringLiteral("7891000315507"), QStringLiteral("UN"), 5},
        {2, QStringLiteral("FEIJÃO CARIOCA 1KG"), 8.49, QStringLiteral("7891234567895"), QStringLiteral("UN"), 2.5},
        {3, QStringLiteral("ÓLEO DE SOJA 900ML"), 7.99, QStringLiteral("7890000000017"), QStringLiteral("UN"), -1},
        {4, QStringLiteral("SABÃO EM BARRA"), 3.5, QStringLiteral("1234"), QStringLiteral("UN"), 3},
    };
}

struct Fixture
{
    QTemporaryDir dir;
    RecordingLabelPrinter *printer = nullptr;
    std::unique_ptr<TFPrincipal> w;
    QString ini;

    explicit Fixture(bool withFile = false, const QByteArray &fileText = {})
    {
        qputenv("QUORVEL_HOME", dir.path().toUtf8());
        ini = dir.filePath("Rotulex.ini");
        if (withFile) {
            QFile f(ini);
            f.open(QIODevice::WriteOnly);
            f.write(fileText);
        }
        TFPrincipal::Setup s;
        auto p = std::make_unique<RecordingLabelPrinter>();
        printer = p.get();
        s.printer = std::move(p);
        s.products = [](int from, int to) {
            std::vector<Product> out;
            for (const Product &p : catalogue())
                if (p.code >= from && p.code <= to)
                    out.push_back(p);
            return out;
        };
        s.settingsFile = ini;
        s.ports = {QStringLiteral("USB:/dev/usb/lp0"), QStringLiteral("LPT1"), dir.filePath("teste.txt"),
                   QStringLiteral("TCP:192.168.0.31:9100")};
        w = std::make_unique<TFPrincipal>(std::move(s));
        printer->clear(); // choosing the model at start deactivates the printer
    }

    void range(int from, int to)
    {
        w->E_COD1->setText(QString::number(from));
        w->E_COD2->setText(QString::number(to));
    }
};

} // namespace

TEST(Window, StartsWithTheDefaultsOfTheDesign)
{
    qv::ScriptedMessages msgs;
    Fixture f;
    EXPECT_EQ(f.w->windowTitle(), QStringLiteral("ETIQUETAS - Modelo Base via ACBR Brasil ( Zebra Print )"));
    EXPECT_EQ(f.w->cbModelo->currentText(), QStringLiteral("etqZPLII"));
    EXPECT_EQ(f.w->cbModelo->count(), 6);
    EXPECT_EQ(f.w->cbPagCodigo->currentText(), QStringLiteral("pce850"));
    EXPECT_EQ(f.w->cbDPI->currentText(), QStringLiteral("dpi203"));
    EXPECT_EQ(f.w->cbBackFeed->currentIndex(), -1);
    EXPECT_EQ(f.w->cbOrigem->currentIndex(), -1);
    EXPECT_EQ(f.w->cbPorta->currentText(), QStringLiteral("USB:/dev/usb/lp0"));
    EXPECT_EQ(f.w->edTemperatura->text(), QStringLiteral("10"));
    EXPECT_EQ(f.w->edMargemEsquerda->text(), QStringLiteral("10"));
    EXPECT_EQ(f.w->edVelocidade->text(), QStringLiteral("-1"));
    EXPECT_EQ(f.w->edEspacoEntre->text(), QStringLiteral("0"));
    EXPECT_TRUE(f.w->ckMemoria->isChecked());
    EXPECT_EQ(f.w->E_COD1->text(), QStringLiteral("1"));
    EXPECT_EQ(f.w->E_COD2->text(), QStringLiteral("1"));
    EXPECT_FALSE(f.w->ckPorEstoque->isChecked());
    EXPECT_FALSE(f.w->RDB_Simples_1->isChecked());
    EXPECT_FALSE(f.w->RDB_Simples_2->isChecked());
    EXPECT_FALSE(f.w->edAvanco->isEnabled());
    // the printer logs to "etq.txt" in the program's folder
    EXPECT_EQ(QFileInfo(f.w->printer().logFile()), QFileInfo(f.dir.filePath("etq.txt")));
    f.w->cbModelo->setCurrentIndex(int(qv::etq::Model::Ppla));
    EXPECT_TRUE(f.w->edAvanco->isEnabled());
    EXPECT_TRUE(msgs.shown().empty());
}

TEST(Window, OneColumnNeedsAVariantThenPrintsAndSavesTheSettings)
{
    qv::ScriptedMessages msgs;
    Fixture f;
    f.range(1, 2);
    f.w->bEtqSimples->click();
    ASSERT_EQ(msgs.texts(), QStringList{QStringLiteral("Favor informe qual Modelo da Etiqueta!")});
    EXPECT_EQ(msgs.shown().back().title, QStringLiteral("Gerador de Etiquetas"));
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Error); // the run fails like any other error
    EXPECT_TRUE(f.printer->calls().isEmpty());
    EXPECT_FALSE(QFile::exists(f.ini));

    f.w->RDB_Simples_1->setChecked(true);
    f.w->bEtqSimples->click();
    const QStringList calls = f.printer->calls();
    EXPECT_EQ(calls.first(), QStringLiteral("Deactivate"));
    EXPECT_EQ(calls.at(1), QStringLiteral("Activate(etqZPLII)"));
    EXPECT_EQ(calls.count(QStringLiteral("Start")), 2);
    EXPECT_EQ(calls.mid(calls.size() - 2), QStringList({QStringLiteral("Print(1, 0)"), QStringLiteral("Deactivate")}));
    EXPECT_EQ(f.printer->config().port, QStringLiteral("USB:/dev/usb/lp0"));
    EXPECT_EQ(f.printer->config().leftMargin, 10);
    EXPECT_EQ(f.printer->config().codePage, qv::etq::CodePage::Cp850);
    EXPECT_EQ(f.printer->config().origin, qv::etq::Origin::Top); // no item chosen: the design's origin
    EXPECT_EQ(f.w->lblStatus->text(), QStringLiteral("2 etiquetas enviadas para a impressora."));
    EXPECT_TRUE(f.w->RDB_Simples_1->isChecked()); // one column keeps the choice

    const qv::IniFile ini(f.ini);
    EXPECT_EQ(ini.keys(QStringLiteral("ETQ")).size(), 12);
    EXPECT_EQ(ini.readString(QStringLiteral("ETQ"), QStringLiteral("Porta")), QStringLiteral("USB:/dev/usb/lp0"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("ETQ"), QStringLiteral("Modelo"), -9), 3);
    EXPECT_EQ(ini.readInteger(QStringLiteral("ETQ"), QStringLiteral("PaginaDeCodigo"), -9), 2);
    EXPECT_EQ(ini.readInteger(QStringLiteral("ETQ"), QStringLiteral("BackFeed"), -9), -1);
    EXPECT_TRUE(ini.readBool(QStringLiteral("ETQ"), QStringLiteral("Memoria"), false));
}

TEST(Window, SkippedBarcodesAndTheTotalAreShownBeforePrintingPerStockUnit)
{
    QStringList asked;
    qv::ScriptedMessages msgs([&](const qv::MessageRecord &r) {
        if (r.question)
            asked << r.text;
        return qv::MsgAnswer::No;
    });
    Fixture f;
    f.range(1, 4);
    f.w->ckPorEstoque->setChecked(true);
    f.w->Btn_etiq2Colunas->click();
    ASSERT_EQ(msgs.shown().size(), 2u);
    EXPECT_TRUE(msgs.shown()[0].text.contains(QStringLiteral("00004 - SABÃO EM BARRA (código de barras: \"1234\")")))
        << msgs.shown()[0].text.toStdString();
    // 5 + 2 labels (stock 2.5 rounds to 2), stock -1 gives none
    EXPECT_EQ(asked, QStringList{QStringLiteral("Serão impressas 7 etiquetas em 4 linhas de 2 colunas. Deseja imprimir?")});
    EXPECT_TRUE(f.printer->calls().filter(QStringLiteral("Activate")).isEmpty()); // answered No
}

TEST(Window, TwoColumnsPrintThenUntickTheVariants)
{
    qv::ScriptedMessages msgs(true);
    Fixture f;
    f.range(1, 3);
    f.w->RDB_Simples_2->setChecked(true);
    f.w->edEspacoEntre->setText(QStringLiteral("5"));
    f.w->Btn_etiq2Colunas->click();
    EXPECT_TRUE(msgs.shown().empty());
    const QStringList calls = f.printer->calls();
    EXPECT_EQ(calls.count(QStringLiteral("Start")), 2);
    // the right column of the ZPL II label moves with the gap
    EXPECT_TRUE(calls.contains(QStringLiteral("Text(Q, 35, 20, 2, 46, \"FEIJÃO CARIOCA 1KG\")")));
    EXPECT_EQ(calls.mid(calls.size() - 4), QStringList({QStringLiteral("Finish(1, 0)"), QStringLiteral("Finish(1, 0)"),
                                                        QStringLiteral("Print(1, 0)"), QStringLiteral("Deactivate")}));
    EXPECT_FALSE(f.w->RDB_Simples_1->isChecked());
    EXPECT_FALSE(f.w->RDB_Simples_2->isChecked());
}

TEST(Window, ColumnGapThatIsNotANumberStopsBeforeAnythingIsSent)
{
    qv::ScriptedMessages msgs;
    Fixture f;
    f.w->edEspacoEntre->setText(QStringLiteral("abc"));
    f.w->Btn_etiq3Colunas->click();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("'abc' não é um valor inteiro válido.")});
    EXPECT_TRUE(f.printer->calls().isEmpty());
}

TEST(Window, PrinterErrorTellsHowManyLabelsWentOut)
{
    qv::ScriptedMessages msgs;
    Fixture f;
    f.range(1, 3);
    f.w->RDB_Simples_1->setChecked(true);
    f.printer->failPrintAfter(2, QStringLiteral("A conexão com a impressora foi perdida."));
    f.w->bEtqSimples->click();
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.shown()[0].icon, qv::MsgIcon::Error);
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("A conexão com a impressora foi perdida.")));
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("Etiquetas enviadas: 2 de 3."))) << msgs.last().toStdString();
    EXPECT_FALSE(f.printer->isActive());
}

TEST(Window, AStalledPrinterTimesOutWithTheLabelsSent)
{
    // a printer on a pipe that takes the first bytes and then nothing more
    qv::ScriptedMessages msgs;
    QTemporaryDir home;
    qputenv("QUORVEL_HOME", home.path().toUtf8());
    const QString fifo = home.filePath("impressora");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const qv::etq::PortTimeouts old = qv::etq::portTimeouts();
    qv::etq::setPortTimeouts({400, 400});
    TFPrincipal::Setup s;
    s.products = [](int, int) {
        std::vector<Product> out;
        for (int i = 1; i <= 1000; ++i)
            out.push_back({i, QStringLiteral("PRODUTO %1 COM NOME COMPRIDO").arg(i), 9.9, QStringLiteral("7891000315507"),
                           QStringLiteral("UN"), 1});
        return out;
    };
    s.settingsFile = home.filePath("Rotulex.ini");
    s.ports = {fifo};
    TFPrincipal w(std::move(s));
    w.RDB_Simples_1->setChecked(true);
    QElapsedTimer t;
    t.start();
    w.bEtqSimples->click();
    const qint64 ms = t.elapsed();
    qv::etq::setPortTimeouts(old);
    ::close(reader);
    EXPECT_LT(ms, 5000);
    ASSERT_FALSE(msgs.shown().empty());
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Error);
    static const QRegularExpression enviadas(QStringLiteral("Etiquetas enviadas: (\\d+) de 1\\.000\\."));
    const auto m = enviadas.match(msgs.last());
    ASSERT_TRUE(m.hasMatch()) << msgs.last().toStdString();
    EXPECT_LT(m.captured(1).toInt(), 1000);
}

TEST(Window, SettingsFileWithoutSomeKeysLeavesThePrintersCurrentValues)
{
    qv::ScriptedMessages msgs;
    Fixture f(true, "[ETQ]\nModelo=4\nTemperatura=15\nEspacoEntreCol=3\n");
    EXPECT_EQ(f.w->cbModelo->currentText(), QStringLiteral("etqEpl2"));
    EXPECT_EQ(f.w->edTemperatura->text(), QStringLiteral("15"));
    EXPECT_EQ(f.w->edEspacoEntre->text(), QStringLiteral("3"));
    // keys the file lacks: what the printer holds before its first activation
    EXPECT_EQ(f.w->cbPorta->currentText(), QStringLiteral("LPT1"));
    EXPECT_EQ(f.w->cbPagCodigo->currentText(), QStringLiteral("pceNone"));
    EXPECT_EQ(f.w->edMargemEsquerda->text(), QStringLiteral("0"));
    EXPECT_EQ(f.w->cbOrigem->currentText(), QStringLiteral("ogTop"));
    EXPECT_EQ(f.w->cbBackFeed->currentText(), QStringLiteral("bfNone"));

    // "Ler" reads the file again after it changed
    qv::IniFile ini(f.ini);
    ini.writeString(QStringLiteral("ETQ"), QStringLiteral("Porta"), QStringLiteral("TCP:10.1.1.9:9100"));
    f.w->bConfLer->click();
    EXPECT_EQ(f.w->cbPorta->currentText(), QStringLiteral("TCP:10.1.1.9:9100"));

    // choosing another model prints with it
    f.w->cbModelo->setCurrentIndex(int(qv::etq::Model::Pplb));
    f.w->RDB_Simples_1->setChecked(true);
    f.w->bEtqSimples->click();
    EXPECT_TRUE(f.printer->calls().contains(QStringLiteral("Activate(etqPplb)")));
    EXPECT_EQ(qv::IniFile(f.ini).readInteger(QStringLiteral("ETQ"), QStringLiteral("Modelo"), -1), 2);
}

TEST(Window, LayoutFollowsTheModelThePrinterWasActivatedWith)
{
    qv::ScriptedMessages msgs;
    Fixture f;
    f.range(1, 2);
    f.w->Btn_etiq2Colunas->click();
    ASSERT_TRUE(f.printer->calls().contains(QStringLiteral("Activate(etqZPLII)")));

    // a file naming no model of the list leaves the combo empty and the printer on ZPL II
    qv::IniFile(f.ini).writeInteger(QStringLiteral("ETQ"), QStringLiteral("Modelo"), 9);
    f.w->bConfLer->click();
    EXPECT_EQ(f.w->cbModelo->currentIndex(), -1);
    f.printer->clear();
    f.w->Btn_etiq2Colunas->click();
    EXPECT_TRUE(msgs.shown().empty());
    const QStringList calls = f.printer->calls();
    EXPECT_TRUE(calls.contains(QStringLiteral("Activate(etqZPLII)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("Text(Q, 35, 20, 2, -3, \"ARROZ TIPO 1 5KG\")"))) << calls.join(u'\n').toStdString();
    EXPECT_EQ(f.w->cbModelo->currentText(), QStringLiteral("etqZPLII"));
}

namespace {
// The recording printer with a port that can be made unreachable.
class UnreachablePrinter : public RecordingLabelPrinter
{
public:
    bool unreachable = false;
    void activate() override
    {
        if (unreachable)
            throw qv::etq::LabelPrinterError(QStringLiteral("Não foi possível conectar à impressora."));
        RecordingLabelPrinter::activate();
    }
};
} // namespace

TEST(Window, FailedActivationLeavesNoSuccessOfAnEarlierRunShown)
{
    qv::ScriptedMessages msgs;
    QTemporaryDir home;
    qputenv("QUORVEL_HOME", home.path().toUtf8());
    TFPrincipal::Setup s;
    auto p = std::make_unique<UnreachablePrinter>();
    UnreachablePrinter *printer = p.get();
    s.printer = std::move(p);
    s.products = [](int, int) { return catalogue(); };
    s.settingsFile = home.filePath("Rotulex.ini");
    s.ports = {QStringLiteral("LPT1")};
    TFPrincipal w(std::move(s));
    w.RDB_Simples_1->setChecked(true);
    w.bEtqSimples->click();
    EXPECT_EQ(w.lblStatus->text(), QStringLiteral("3 etiquetas enviadas para a impressora."));

    printer->unreachable = true;
    w.bEtqSimples->click();
    ASSERT_EQ(msgs.shown().size(), 3u); // the skipped barcode at each run, then the failure
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Error);
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("Não foi possível conectar à impressora.")));
    EXPECT_TRUE(w.lblStatus->text().isEmpty()) << w.lblStatus->text().toStdString();
}

TEST(Window, MissingDatabaseIsReportedAndTheWindowStays)
{
    qv::ScriptedMessages msgs;
    QTemporaryDir home;
    qputenv("QUORVEL_HOME", home.path().toUtf8());
    TFPrincipal::Setup s;
    s.printer = std::make_unique<RecordingLabelPrinter>();
    s.settingsFile = home.filePath("Rotulex.ini");
    s.ports = {QStringLiteral("LPT1")};
    TFPrincipal w(std::move(s));
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.shown()[0].text,
              QStringLiteral("Não foi possível encontrar o banco de dados CONTROLE.FDB na sub pastsa \\DADOS de seu programa"));
    EXPECT_EQ(msgs.shown()[0].title, QStringLiteral("Gerador de Etiquetas"));
    EXPECT_EQ(msgs.shown()[0].icon, qv::MsgIcon::Warning);
    EXPECT_FALSE(w.hasDatabase());

    w.RDB_Simples_1->setChecked(true);
    w.bEtqSimples->click();
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Falha ao ler os produtos.")));
}

TEST(Window, Grab)
{
    qv::ScriptedMessages msgs;
    Fixture f;
    f.w->show();
    f.w->RDB_Simples_1->setChecked(true);
    f.w->ckPorEstoque->setChecked(true);
    QApplication::processEvents();
    const QString out = QDir::temp().filePath(QStringLiteral("rotulex-window.png"));
    EXPECT_TRUE(f.w->grab().save(out));
    EXPECT_EQ(f.w->focusWidget(), f.w->E_COD1);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
