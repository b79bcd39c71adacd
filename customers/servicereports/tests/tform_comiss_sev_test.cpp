// The commission and brand faces offscreen on a real database, as the operator uses them.
#include "qv/customers/servicereports/tform_comiss_sev.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv::customers::servicereports;

namespace {

struct Impressos
{
    std::vector<std::unique_ptr<qv::report::Report>> rels;
    QStringList titulos;
};

ContextoComissao contexto(Impressos &imp)
{
    ContextoComissao c;
    c.empresa = "LOJA DO ZÉ";
    c.razao = "JOSÉ COMÉRCIO LTDA";
    c.abrirImpressao = [&imp](std::unique_ptr<qv::report::Report> r, const QString &t) {
        imp.rels.push_back(std::move(r));
        imp.titulos << t;
    };
    return c;
}

} // namespace

TEST(TForm_comiss_sev, ConsultRefusedThenListedAndPrinted)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    c.exec("INSERT INTO TECNICOS (AUTOCOD_TEC, NOME_TEC) VALUES (4, 'CARLOS-NETO')");
    c.exec("INSERT INTO TECNICOS (AUTOCOD_TEC, NOME_TEC) VALUES (9, 'BRUNO')");
    c.exec("INSERT INTO CAD_SERVICO (AUTOCOD, DESC_SERV) VALUES (1, 'FORMATAÇÃO')");
    c.exec("INSERT INTO ORDEM_SERV (AUTOCOD, DATA_ABR, DATA_CON) VALUES (5, '2024-05-01', '2024-05-03')");
    c.exec("INSERT INTO SERVICO (AUTOCOD, COD_SERV, VALOR, N_ORDSV, COMISSAO_SERV, DESC_COMISS, COD_TEC, QUT_SERV, "
            "TOTAL_SERV) VALUES (1, 1, 120, 5, 12.34, 50, 4, 1, 120)");
    Impressos imp;
    qv::ScriptedMessages msgs;
    TForm_comiss_sev w(c, contexto(imp), TForm_comiss_sev::Face::Comissao);
    w.show();
    EXPECT_EQ(w.windowTitle(), "QUORVEL - Comissão de Serviços");
    ASSERT_EQ(w.ComboBox1->count(), 2);
    EXPECT_EQ(w.ComboBox1->itemText(1), "CARLOS-NETO-4");
    EXPECT_EQ(w.E_TOTALPAGO->text(), "R$ 0,00");

    // nothing chosen, then a technician without dates, then the dates
    w.ConsultarClick();
    w.ComboBox1->setCurrentIndex(1);
    QTest::keyClicks(w.DateEdit1, "010524");
    w.ConsultarClick();
    EXPECT_EQ(msgs.texts(), QStringList({kInformeTecnico, kInformeDatas}));
    EXPECT_TRUE(w.DateEdit1->hasFocus() || !w.isActiveWindow());
    QTest::keyClicks(w.DateEdit2, "310524");
    w.ConsultarClick();
    EXPECT_EQ(msgs.texts().size(), 2);
    ASSERT_EQ(w.DBGrid2->rowCount(), 1);
    EXPECT_EQ(w.DBGrid2->item(0, 0)->text(), "00005");
    EXPECT_EQ(w.DBGrid2->item(0, 7)->text(), "R$ 60,00");
    EXPECT_EQ(w.LBL_QTD->text(), "1");
    EXPECT_EQ(w.E_TOTALPAGO->text(), "R$ 12,34");
    QDir().mkpath(QV_GRAB_DIR);
    w.grab().save(QV_GRAB_DIR "/comissao.png");

    w.ImprimirClick();
    ASSERT_EQ(imp.rels.size(), 1u);
    EXPECT_EQ(imp.titulos, QStringList{"Relatório de Comissão"});
    const auto doc = imp.rels[0]->render();
    ASSERT_EQ(doc.pages.size(), 1);
    const QString p = doc.pages[0].texts().join('|');
    for (const char *s : {"LOJA DO ZÉ", "RELATÓRIO DE COMISSÃO DE SERVIÇOS", "CARLOS-NETO-4", "01/05/24", "31/05/24",
                          "FORMATAÇÃO", "50,00", "|%|", "60,00", "12,34", "R$ 12,34", "JOSÉ COMÉRCIO LTDA", "PÁG.: 1"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(s))) << s << " in " << p.toStdString();

    // a period without services empties the list
    w.DateEdit1->clear();
    QTest::keyClicks(w.DateEdit1, "010624");
    w.DateEdit2->clear();
    QTest::keyClicks(w.DateEdit2, "300624");
    w.ConsultarClick();
    EXPECT_EQ(w.DBGrid2->rowCount(), 0);
    EXPECT_EQ(w.LBL_QTD->text(), "0");
    EXPECT_EQ(w.E_TOTALPAGO->text(), "R$ 0,00");
}

TEST(TForm_comiss_sev, BrandsTypedSavedWithEnterCancelledAndDeleted)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    c.exec("INSERT INTO MARCAS (NOME_MAR) VALUES ('LG')");
    Impressos imp;
    bool sim = false;
    qv::ScriptedMessages msgs([&sim](const qv::MessageRecord &) { return sim ? qv::MsgAnswer::Yes : qv::MsgAnswer::No; });
    TForm_comiss_sev w(c, contexto(imp), TForm_comiss_sev::Face::Marcas);
    w.show();
    EXPECT_EQ(w.size(), QSize(428, 230));
    EXPECT_EQ(w.DBEdit2->text(), "LG");
    EXPECT_FALSE(w.BTN_SALVAR->isEnabled());
    EXPECT_FALSE(w.BTN_CANCELAR->isEnabled());

    // typing into the shown brand puts the buttons into editing; cancel restores it
    QTest::keyClicks(w.DBEdit2, "X");
    EXPECT_TRUE(w.BTN_SALVAR->isEnabled());
    EXPECT_FALSE(w.BTN_NOVO->isEnabled());
    w.BTN_CANCELARClick();
    EXPECT_EQ(w.DBEdit2->text(), "LG");
    EXPECT_TRUE(w.BTN_NOVO->isEnabled());

    // a new brand saved with Enter shows its code; then an empty name is accepted
    w.BTN_NOVOClick();
    QTest::keyClicks(w.DBEdit2, "SAMSUNG");
    QTest::keyClick(w.DBEdit2, Qt::Key_Return);
    EXPECT_EQ(msgs.last(), kMarcaGravada);
    ASSERT_EQ(w.listaMarcas().size(), 2);
    EXPECT_EQ(w.DBEdit2->text(), "SAMSUNG");
    EXPECT_EQ(w.DBEdit1->text().toInt(), w.listaMarcas().last().cod);
    EXPECT_TRUE(w.isVisible());
    QDir().mkpath(QV_GRAB_DIR);
    w.grab().save(QV_GRAB_DIR "/marcas.png");
    w.BTN_NOVOClick();
    w.BTN_SALVARClick();
    EXPECT_EQ(marcas(c).size(), 3);

    // the question answered No keeps the brand; Yes deletes it
    w.BTN_EXCLUIRClick();
    EXPECT_EQ(marcas(c).size(), 3);
    EXPECT_EQ(msgs.shown().back().text, kExcluirMarca);
    EXPECT_TRUE(msgs.shown().back().title.isEmpty());
    sim = true;
    w.BTN_EXCLUIRClick();
    ASSERT_EQ(marcas(c).size(), 2);
    EXPECT_EQ(w.DBEdit2->text(), "SAMSUNG");
    EXPECT_TRUE(w.BTN_NOVO->isEnabled());
}

TEST(TForm_comiss_sev, DatabaseLostKeepsWhatWasTypedUntilItAnswersAgain)
{
    qv::datamodule::TestDataModule t;
    auto &c = t.dm.CONEX;
    c.exec("INSERT INTO TECNICOS (AUTOCOD_TEC, NOME_TEC) VALUES (1, 'ANA')");
    Impressos imp;
    qv::ScriptedMessages msgs;
    TForm_comiss_sev m(c, contexto(imp), TForm_comiss_sev::Face::Marcas);
    m.show();
    m.BTN_NOVOClick();
    QTest::keyClicks(m.DBEdit2, "MOTOROLA");
    TForm_comiss_sev k(c, contexto(imp), TForm_comiss_sev::Face::Comissao);
    k.ComboBox1->setCurrentIndex(0);
    QTest::keyClicks(k.DateEdit1, "010124");
    QTest::keyClicks(k.DateEdit2, "311224");

    c.close();
    m.BTN_SALVARClick();
    k.ConsultarClick();
    EXPECT_EQ(msgs.shown().size(), 2u);
    EXPECT_EQ(m.DBEdit2->text(), "MOTOROLA");
    EXPECT_TRUE(m.BTN_SALVAR->isEnabled());
    EXPECT_EQ(k.DBGrid2->rowCount(), 0);
    EXPECT_EQ(k.DateEdit1->text(), "01/01/24");

    c.open(c.params());
    m.BTN_SALVARClick();
    EXPECT_EQ(msgs.last(), kMarcaGravada);
    ASSERT_EQ(marcas(c).size(), 1);
    EXPECT_EQ(marcas(c).first().nome, "MOTOROLA");
    EXPECT_FALSE(m.BTN_SALVAR->isEnabled());
}
