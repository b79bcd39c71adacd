#include "qv/receipt/panel_recibo.h"
#include "qv/receipt/recini.h"

#include "qv/datahome.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/settings/registry.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv::receipt;

namespace {

class ReceiptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QUORVEL_HOME", m_home.path().toUtf8());
        qputenv("HOME", m_home.path().toUtf8());
        QDir(m_home.path()).mkpath(QStringLiteral("DADOS"));
    }
    void TearDown() override { qunsetenv("QUORVEL_HOME"); }

    static DadosEmpresa empresa()
    {
        DadosEmpresa e;
        e.nomeFantasia = QStringLiteral("LOJA MODELO");
        e.razaoSocial = QStringLiteral("LOJA MODELO COMERCIO LTDA");
        e.endereco = QStringLiteral("RUA DAS FLORES, 123");
        e.bairro = QStringLiteral("CENTRO");
        e.cep = QStringLiteral("49000-000");
        e.cidadeUf = QStringLiteral("ARACAJU/SE");
        e.fone = QStringLiteral("(79) 3211-0000");
        e.cnpj = QStringLiteral("12.345.678/0001-90");
        return e;
    }
    static Recibo recibo()
    {
        Recibo r;
        r.valor = *qv::Decimal::parse(QStringLiteral("1150.50"));
        r.pagador = QStringLiteral(" JOAO DA SILVA ");
        r.extenso = textoExtenso(r.valor);
        r.correspondente = QStringLiteral("ao Pagamento da parcela de Nº");
        r.complemento1 = QStringLiteral("3");
        r.local = QStringLiteral("ARACAJU/SE");
        r.data = QDate(2024, 3, 7);
        r.documento = QStringLiteral("12.345.678/0001-90");
        return r;
    }
    QTemporaryDir m_home;
};

QStringList expectedLines(const QString &name)
{
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    lines.removeLast(); // the file ends with a line break
    return lines;
}

} // namespace

TEST_F(ReceiptTest, WordsBox)
{
    EXPECT_EQ(textoExtenso(qv::Decimal(1)), QStringLiteral("O valor de um real"));
    EXPECT_EQ(textoExtenso(*qv::Decimal::parse(QStringLiteral("1150.50"))),
              QStringLiteral("O valor de um mil e cento e cinquenta reais e cinquenta centavos"));
}

TEST_F(ReceiptTest, RollTextMatchesExpectedFile)
{
    const QStringList got = linhasBobina(recibo(), empresa(), true);
    const QStringList want = expectedLines(QString::fromLocal8Bit(qgetenv("QV_SOURCE_DIR")) + "/core/receipt/tests/recibo_bobina.txt");
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    for (const QString &l : got)
        EXPECT_LE(l.size(), 42) << l.toStdString();

    // Without the signature the receipt ends with asterisks; two copies repeat it.
    const QStringList noSign = linhasBobina(recibo(), empresa(), false);
    EXPECT_EQ(noSign.size(), want.size() - 1);
    EXPECT_EQ(noSign[noSign.size() - 5], QStringLiteral("***************************************"));
    Recibo two = recibo();
    two.vias = 2;
    EXPECT_EQ(linhasBobina(two, empresa(), true), want + want);

    // A trade name longer than 40 characters is printed unindented.
    DadosEmpresa longa = empresa();
    longa.nomeFantasia = QString(45, QLatin1Char('X'));
    EXPECT_EQ(linhasBobina(recibo(), longa, true)[1], longa.nomeFantasia);

    FormatoBobina f;
    f.alturaPaginaMm = 60;
    const auto doc = documentoBobina(got, f);
    EXPECT_GT(doc.pageCount(), 1) << "lines past the page height start a new page";
    QStringList printed;
    for (const auto &p : doc.pages)
        printed += p.texts();
    EXPECT_EQ(printed, got);
}

TEST_F(ReceiptTest, PageLayouts)
{
    Recibo r = recibo();
    r.vias = 2;
    auto rep = relatorioRecibo(r, empresa());
    auto doc = rep->render();
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList t = doc.pages[0].texts();
    EXPECT_EQ(t.count(QStringLiteral("R$ 1.150,50")), 2) << "two copies on the page";
    EXPECT_TRUE(t.contains(QStringLiteral("Recebi de JOAO DA SILVA")));
    EXPECT_TRUE(t.contains(QStringLiteral("ARACAJU/SE 07 de março de 2024")));
    EXPECT_TRUE(t.contains(QStringLiteral("Correspondente ao Pagamento da parcela de Nº 3 ")));
    EXPECT_TRUE(t.contains(QStringLiteral("RUA DAS FLORES, 123 CENTRO ARACAJU/SE (79) 3211-0000")));
    EXPECT_EQ(rep->label("QRL_VALOR2")->text, QStringLiteral("R$ 1.150,50"));

    r.vias = 1;
    EXPECT_EQ(relatorioRecibo(r, empresa())->render().pages[0].texts().count(QStringLiteral("R$ 1.150,50")), 1);

    r.modelo = Modelo::Modelo2;
    r.vias = 2;
    doc = relatorioRecibo(r, empresa())->render();
    t = doc.pages[0].texts();
    EXPECT_EQ(t.count(QStringLiteral("R$ 1.150,50")), 2) << "receipt and stub";
    EXPECT_TRUE(t.contains(QStringLiteral("Em 07/03/2024")));
    EXPECT_TRUE(t.contains(QStringLiteral("JOAO DA SILVA")));
}

TEST_F(ReceiptTest, PanelBehaviour)
{
    qv::ScriptedMessages msgs;
    std::vector<QStringList> printed;
    qv::printing::setPrintHandler([&](const qv::report::Document &d, const QString &printer, QString *) {
        QStringList all;
        for (const auto &p : d.pages)
            all += p.texts();
        printed.push_back(all);
        EXPECT_EQ(printer, QStringLiteral("Termica"));
        return true;
    });

    TForm_recibo w;
    Panel_recibo &p = *w.panel();
    p.preparar(empresa());
    ASSERT_FALSE(msgs.shown().empty()) << "a missing REC.INI is reported";
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Não foi possível encontrar o arquivo \"Rec.ini\"")));
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("QUORVEL\rNão será possível"))) << "its line break";
    EXPECT_EQ(p.ComboBox1->count(), 0);

    QFile rec(qv::dataPath(QStringLiteral("DADOS/REC.INI")));
    ASSERT_TRUE(rec.open(QIODevice::WriteOnly));
    rec.write("ao Pagamento da parcela de N\xc2\xba\r\nServi\xc3\xa7os prestados\r\n");
    rec.close();
    p.preparar(empresa());
    EXPECT_EQ(p.ComboBox1->count(), 2);
    EXPECT_EQ(p.ComboBox1->itemText(1), QStringLiteral("Serviços prestados"));
    EXPECT_EQ(p.CAMPO5->text(), QStringLiteral("ARACAJU/SE"));
    EXPECT_EQ(p.CAMPO6->text(), QStringLiteral("12.345.678/0001-90"));

    // Caller fills the value: words at once; the registry gets its defaults.
    p.setValor(qv::Decimal(17));
    w.show();
    // the payer's box takes its 62 characters, the complement its 40
    EXPECT_GE(p.CAMPO2->width(), 62 * p.CAMPO2->fontMetrics().averageCharWidth());
    EXPECT_GE(p.CAMPO3->width(), 40 * p.CAMPO3->fontMetrics().averageCharWidth());
    EXPECT_EQ(p.Memo2->toPlainText(), QStringLiteral("O valor de dezessete reais"));
    auto key = qv::Registry::machine(QStringLiteral("SOFTWARE\\kalvo\\padroes"));
    EXPECT_EQ(key.readInteger(QStringLiteral("REC_BOB"), -1), 0);
    EXPECT_EQ(key.readString(QStringLiteral("rec_bob_assin")), QStringLiteral("Y"));

    p.ED_VALOR->setText(QStringLiteral("2,50"));
    p.ValorExit();
    EXPECT_EQ(p.Memo2->toPlainText(), QStringLiteral("O valor de dois reais e cinquenta centavos"));

    // Modelo 2 forces one copy.
    p.CMB_VIAS->setCurrentIndex(1);
    p.CMB_MODELO->setCurrentIndex(1);
    EXPECT_EQ(p.CMB_VIAS->currentText(), QStringLiteral("01"));
    EXPECT_FALSE(p.CMB_VIAS->isEnabled());
    EXPECT_EQ(p.recibo().vias, 1);

    // The roll: remembered, F6 toggles the signature lines, printing on the receipt printer.
    p.CMB_MODELO->setCurrentIndex(2);
    EXPECT_TRUE(p.CMB_VIAS->isEnabled());
    EXPECT_EQ(key.readInteger(QStringLiteral("REC_BOB"), -1), 1);
    p.F6();
    EXPECT_EQ(msgs.last(), QStringLiteral("Dados: Carimbo/Assinatura foram RETIRADO na impressão via Bobina"));
    p.impComprovante = QStringLiteral("Termica");
    p.CAMPO2->setText(QStringLiteral("MARIA"));
    p.Imprimir();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("***************************************")));
    EXPECT_TRUE(printed[0].contains(QStringLiteral("Cliente:MARIA")));
    p.F6();
    EXPECT_EQ(msgs.last(), QStringLiteral("Dados: Carimbo/Assinatura foram INCLUSO na impressão via Bobina"));
    p.Imprimir();
    EXPECT_TRUE(printed[1].contains(QStringLiteral("         Carimbo/Assinatura             ")));

    // The next opening starts on the roll.
    TForm_recibo w2;
    w2.show();
    EXPECT_EQ(w2.panel()->CMB_MODELO->currentText(), QStringLiteral("Mod. Bobina"));

    // "Trocar Cabeçalho do Recibo": the answer is the name on top; the document line keeps
    // the company's CNPJ, on the roll and on both page forms.
    p.perguntarTexto = [](const QString &title, const QString &label) {
        EXPECT_EQ(title, QStringLiteral("TROCANDO COM NOME DA LOJA POR OUTRO"));
        EXPECT_EQ(label, QStringLiteral("Informe o Nome"));
        return QStringLiteral("OUTRA LOJA");
    };
    p.TrocarCabecalho();
    EXPECT_EQ(p.LBL_LOJA->text(), QStringLiteral("OUTRA LOJA"));
    EXPECT_EQ(p.CAMPO6->text(), QStringLiteral("12.345.678/0001-90"));
    p.Imprimir();
    ASSERT_EQ(printed.size(), 3u);
    const int topo = printed[2].indexOf(QStringLiteral("               OUTRA LOJA"));
    EXPECT_EQ(topo, 1) << printed[2].join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(printed[2].contains(QStringLiteral("CNPJ: 12.345.678/0001-90")));
    EXPECT_FALSE(printed[2].join(QLatin1Char('|')).contains(QStringLiteral("LOJA MODELO")));
    for (Modelo m : {Modelo::Modelo1, Modelo::Modelo2}) {
        Recibo r = p.recibo();
        r.modelo = m;
        const QStringList t = relatorioRecibo(r, p.empresa())->render().pages[0].texts();
        EXPECT_TRUE(t.contains(QStringLiteral("OUTRA LOJA"))) << nomeModelo(m).toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("12.345.678/0001-90"))) << nomeModelo(m).toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("LOJA MODELO"))) << nomeModelo(m).toStdString();
    }
    // a cancelled or empty answer changes nothing
    p.perguntarTexto = [](const QString &, const QString &) { return QString(); };
    p.TrocarCabecalho();
    EXPECT_EQ(p.LBL_LOJA->text(), QStringLiteral("OUTRA LOJA"));

    // A value that is not a number is refused with a message and changes nothing.
    p.ED_VALOR->setText(QStringLiteral("abc"));
    p.ValorExit();
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Valor inválido")));
    EXPECT_EQ(p.Memo2->toPlainText(), QStringLiteral("O valor de dois reais e cinquenta centavos"));
    // ... and is not printed as a receipt of R$ 0,00.
    const size_t before = printed.size();
    const size_t boxes = msgs.shown().size();
    p.Imprimir();
    EXPECT_EQ(printed.size(), before);
    ASSERT_EQ(msgs.shown().size(), boxes + 1);
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Valor inválido")));
    qv::printing::setPrintHandler({});
}

TEST_F(ReceiptTest, EnterOnTheValue)
{
    qv::ScriptedMessages msgs;
    TForm_recibo w;
    Panel_recibo &p = *w.panel();
    p.preparar(empresa());
    w.show();
    QApplication::setActiveWindow(&w);

    // A refused value warns once and keeps the focus in the box.
    p.ED_VALOR->setFocus();
    const size_t boxes = msgs.shown().size();
    QTest::keyClicks(p.ED_VALOR, QStringLiteral("abc"));
    QTest::keyClick(p.ED_VALOR, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(msgs.shown().size(), boxes + 1);
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Valor inválido")));
    EXPECT_EQ(QApplication::focusWidget(), p.ED_VALOR);

    // A good value gets its words and Enter moves on to the payer prefix.
    p.ED_VALOR->clear();
    QTest::keyClicks(p.ED_VALOR, QStringLiteral("42"));
    QTest::keyClick(p.ED_VALOR, Qt::Key_Return);
    EXPECT_EQ(p.Memo2->toPlainText(), QStringLiteral("O valor de quarenta e dois reais"));
    EXPECT_EQ(p.ED_VALOR->text(), QStringLiteral("42,00"));
    EXPECT_EQ(QApplication::focusWidget(), p.CAMPO1);
    EXPECT_EQ(msgs.shown().size(), boxes + 1);
}

TEST_F(ReceiptTest, EnterWalksTheFieldsInOrder)
{
    qv::ScriptedMessages msgs;
    TForm_recibo w;
    Panel_recibo &p = *w.panel();
    w.show();
    QApplication::setActiveWindow(&w);
    // From the payer Enter skips the search picture; the words box takes no line break.
    QWidget *chain[] = {p.ED_VALOR, p.CAMPO1, p.CAMPO2, p.Memo2, p.ComboBox1, p.CAMPO3, p.CAMPO4,
                        p.CAMPO5, p.DateEdit1, p.CAMPO6, p.CMB_VIAS, p.CMB_MODELO};
    p.ED_VALOR->setFocus();
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        ASSERT_EQ(QApplication::focusWidget(), chain[i]) << "field " << i;
        QTest::keyClick(chain[i], Qt::Key_Return);
    }
    EXPECT_EQ(QApplication::focusWidget(), p.CMB_MODELO);
    EXPECT_FALSE(p.Memo2->toPlainText().contains(QLatin1Char('\n')));
}

// A new installation's REC.INI: written with the usual texts when DADOS has none, never
// over a file the shop edited (whatever the case of its name).
TEST_F(ReceiptTest, RecIniDefaults)
{
    const QString dados = m_home.path() + QStringLiteral("/DADOS");
    ASSERT_TRUE(garantirRecIni(dados));
    QString erro;
    const QStringList itens = carregarCorrespondentes(&erro);
    EXPECT_TRUE(erro.isEmpty());
    EXPECT_EQ(itens, correspondentesPadrao());
    EXPECT_TRUE(itens.contains(QStringLiteral("ao Pagamento da parcela de Nº")));

    QFile::remove(dados + QStringLiteral("/REC.INI"));
    QFile proprio(dados + QStringLiteral("/Rec.ini"));
    ASSERT_TRUE(proprio.open(QIODevice::WriteOnly));
    proprio.write("Mensalidade\r\n");
    proprio.close();
    ASSERT_TRUE(garantirRecIni(dados));
    EXPECT_EQ(carregarCorrespondentes(), QStringList{QStringLiteral("Mensalidade")});
    EXPECT_EQ(QDir(dados).entryList(QDir::Files).size(), 1);
}

// Both page layouts carry every caption and every run-time item the shops' forms have,
// in bands of the forms' heights; the stub keeps to its 231 pixels on the left.
TEST_F(ReceiptTest, PageLayoutsCarryEveryCaptionAndName)
{
    struct Caso
    {
        Modelo modelo;
        int vias;
        qreal titulo, detalhe;  // band heights (0: no detail band)
        QStringList nomes;
        QStringList legendas;
    };
    const QStringList nomes1 = {"QRL_VALOR", "QRL_EMPRE_RECIBO", "QRL_RECEBI_DE", "QRL_DESC_VALOR", "QRM_DESC_RECIBO",
                                "QRL_DATALOCAL_RECIBO", "QRL_CNPJ_RECIBO", "QRL_RAZAO_RECIBO", "QRL_ENDE_RECIBO"};
    QStringList nomes2;
    for (const QString &n : nomes1)
        nomes2 << n << n + QStringLiteral("2");
    const QStringList legendas1 = {"RECIBO", "O Valor de ", "CNPJ/CPF/RG", "ASSINATURA", "Empresa:"};
    const Caso casos[] = {
        {Modelo::Modelo1, 1, 354, 0, nomes1, legendas1},
        {Modelo::Modelo1, 2, 354, 339, nomes2, legendas1},
        {Modelo::Modelo2, 1, 343, 0,
         {"QRL_EMPRE_RECIBO_MOD2_1", "QRL_VALOR_CANHOTO", "QRL_RECEBI_CANHOTO", "Q_REFERENTE_CANHOTO",
          "QRL_DATA_CANHOTO", "QRL_EMPRE_RECIBO_MOD2_2", "QRL_VALOR_MOD2", "QRL_RECEBI_DE_MOD2", "QRL_DESC_VALOR_MOD2",
          "QRM_DESC_RECIBO_MOD2", "QRL_DATALOCAL_RECIBO_MOD2", "QRL_CNPJ_RECIBO_MOD2", "QRL_RAZAO_RECIBO_MOD2",
          "QRL_ENDE_RECIBO_MOD2"},
         {"RECIBO", "Valor:", "Recebi de:", "Referente:", "O Valor de ", "CNPJ/CPF/RG", "ASSINATURA", "Empresa:"}},
    };
    for (const Caso &k : casos) {
        Recibo r = recibo();
        r.modelo = k.modelo;
        r.vias = k.vias;
        auto rep = relatorioRecibo(r, empresa());
        const std::string caso = nomeModelo(k.modelo).toStdString() + " vias " + std::to_string(k.vias);
        ASSERT_TRUE(rep->titleBand()) << caso;
        EXPECT_EQ(rep->titleBand()->height(), k.titulo) << caso;
        EXPECT_EQ(rep->detailBand() ? rep->detailBand()->height() : 0, k.detalhe) << caso;
        for (const QString &n : k.nomes)
            EXPECT_TRUE(rep->find(n)) << caso << " " << n.toStdString();
        const auto doc = rep->render();
        ASSERT_EQ(doc.pageCount(), 1) << caso;
        const QStringList t = doc.pages[0].texts();
        for (const QString &l : k.legendas)
            // the stub repeats "RECIBO" and "ASSINATURA"
            EXPECT_EQ(t.count(l), k.modelo == Modelo::Modelo2 && (l == "RECIBO" || l == "ASSINATURA") ? 2 : k.vias)
                << caso << " " << l.toStdString();
        // the company's trade name heads each receipt (and the stub)
        EXPECT_EQ(t.count(empresa().nomeFantasia), k.modelo == Modelo::Modelo2 ? 2 : k.vias) << caso;
        if (k.modelo == Modelo::Modelo2)
            for (const char *n : {"QRL_EMPRE_RECIBO_MOD2_1", "QRL_VALOR_CANHOTO", "Q_REFERENTE_CANHOTO", "QRL_DATA_CANHOTO"})
                EXPECT_LE(rep->find(QString::fromLatin1(n))->geometry.right(), 231) << n;
    }
}
