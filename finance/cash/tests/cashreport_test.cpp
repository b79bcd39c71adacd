// The cash movement report on a real database: the filters, the totals, the balance of a
// single day, and the printed page read back as texts against small expected files.
#include "qv/report/esperados.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/cash/cashreport.h"
#include "qv/finance/cash/tform_relcaixa.h"
#include "qv/format.h"
#include "qv/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qv::finance::cash;

namespace {

const QDate kDia(2026, 3, 10);

struct Movimento
{
    int oper;
    QDate dia;
    const char *descricao;
    const char *tipo;
    const char *especie;
    double total;
    int categoria;
    const char *doc;
};

struct Loja
{
    Loja()
    {
        const Movimento movs[] = {
            {1, kDia, "VENDA 1", "C", "Dinheiro", 100, 17, ""},
            {1, kDia, "VENDA 2", "C", "PIX", 40.5, 17, ""},
            {2, kDia, "TROCA", "C", "Permuta", 30, 16, ""},
            {2, kDia, "SANGRIA", "D", "Dinheiro", 25.25, 16, ""},
            {1, kDia, "****** SALDO ANTERIOR ( DIA: 09/03/26 ) ******", "C", "Dinheiro", 500, 18, "SLD_ANT"},
            {1, kDia.addDays(1), "VENDA 3", "C", "Cheque", 60, 17, ""},
            {2, kDia.addDays(1), "LUZ", "D", "Dinheiro", 80, 16, ""},
            {1, kDia.addDays(5), "FORA DO PERIODO", "C", "Dinheiro", 999, 16, ""},
        };
        qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
            for (const auto &m : movs)
                qv::db::execute(tr,
                                "INSERT INTO CAIXA (DT_CAIXA, COD_CLI, DT_MOV, DESCRICAO, DOC_ORIG, VALOR, TOTAL_PG, "
                                "ESPECIE, CATEGORIA, TIPO, COD_OPER) VALUES (:D, 0, :D, :DS, :DOC, :V, :V, :E, :C, :T, :O)",
                                {{"D", m.dia}, {"DS", QString::fromUtf8(m.descricao)},
                                 {"DOC", *m.doc ? QVariant(QString::fromLatin1(m.doc)) : QVariant()}, {"V", m.total},
                                 {"E", QString::fromUtf8(m.especie)}, {"C", m.categoria},
                                 {"T", QString::fromLatin1(m.tipo)}, {"O", m.oper}});
        });
    }
    qv::datamodule::TestDataModule t;
};

QStringList descricoes(qv::report::Report &r)
{
    QStringList out;
    auto *rows = r.dataSource();
    for (rows->first(); !rows->eof(); rows->next())
        out << rows->value("DESCRICAO").toString();
    return out;
}

void compararOuGravar(const QStringList &textos, const char *arquivo)
{
    qv::report::testing::compararComEsperado(qv::report::testing::comHojeMarcado(textos), QStringLiteral(QV_ESPERADOS),
                                             QString::fromLatin1(arquivo));
}

} // namespace

TEST(CashReport, FiltersTotalsAndTheBalanceOfOneDay)
{
    Loja l;
    struct Caso
    {
        FiltroRelatorioCaixa f;
        QStringList linhas;
        QString credito, debito;
    };
    const QList<Caso> casos = {
        // credits first, then debits, by day and species; "Permuta" listed and summed; the previous balance never
        {{kDia, kDia, kTodas, kTodas, "Todos"}, {"VENDA 1", "VENDA 2", "TROCA", "SANGRIA"}, "170.50", "25.25"},
        {{kDia, kDia.addDays(1), kTodas, kTodas, "Todos"},
         {"VENDA 1", "VENDA 2", "TROCA", "VENDA 3", "SANGRIA", "LUZ"}, "230.50", "105.25"},
        {{kDia, kDia.addDays(1), kTodas, kTodas, "1-ANA"}, {"VENDA 1", "VENDA 2", "VENDA 3"}, "200.50", "0.00"},
        {{kDia, kDia.addDays(1), kTodas, "Dinheiro", "Todos"}, {"VENDA 1", "SANGRIA", "LUZ"}, "100.00", "105.25"},
        {{kDia, kDia.addDays(1), "DIVERSOS", kTodas, "Todos"}, {"TROCA", "SANGRIA", "LUZ"}, "30.00", "105.25"},
        {{kDia, kDia.addDays(1), "SALDO ANTERIOR", kTodas, "Todos"}, {}, "0.00", "0.00"},
        {{kDia.addDays(1), kDia, kTodas, kTodas, "Todos"}, {}, "0.00", "0.00"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE((c.f.categoria + "/" + c.f.especie + "/" + c.f.operador).toStdString());
        QString falha;
        TotaisRelatorioCaixa t;
        auto r = montarRelatorioCaixa(l.t.dm.CONEX, c.f, "LOJA MODELO", &falha, &t);
        EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
        EXPECT_EQ(descricoes(*r), c.linhas);
        EXPECT_EQ(t.credito.toString(2), c.credito);
        EXPECT_EQ(t.debito.toString(2), c.debito);
        EXPECT_EQ(r->summaryBand()->enabled, c.f.de == c.f.ate);
    }

    // the pages as printed
    auto um = montarRelatorioCaixa(l.t.dm.CONEX, {kDia, kDia, kTodas, kTodas, "Todos"}, "LOJA MODELO");
    compararOuGravar(um->render().pages.at(0).texts(), "caixa_dia_esperado.txt");
    auto dois = montarRelatorioCaixa(l.t.dm.CONEX, {kDia, kDia.addDays(1), kTodas, kTodas, "2-BETO"}, "LOJA MODELO");
    const QStringList textos = dois->render().pages.at(0).texts();
    EXPECT_FALSE(textos.contains("SALDO CAIXA:"));
    compararOuGravar(textos, "caixa_periodo_esperado.txt");
}

TEST(CashReport, DialogPrintsWithTheTitleAndPrinter)
{
    Loja l;
    qv::ScriptedMessages msgs(true);
    TForm_relcaixa w(l.t.dm.CONEX, {"DIVERSOS", "VENDAS E RECEBIMENTOS"}, {"Todos", "1-ANA", "2-BETO"}, 1, nullptr,
                     kDia);
    w.empresa = "LOJA MODELO";
    w.impRelatorio = "LASER";
    EXPECT_EQ(w.ComboBox1->itemText(0), kTodas);
    EXPECT_EQ(w.ComboBox1->count(), 3);
    EXPECT_EQ(w.ComboBox2->currentText(), "Todos");
    EXPECT_EQ(w.cmb_especie->count(), 8);
    EXPECT_EQ(w.DateEdit1->date(), kDia);
    QString titulo, impressora;
    QStringList textos;
    w.abrirImpressao = [&](std::unique_ptr<qv::report::Report> r, const QString &t) {
        titulo = t;
        impressora = r->printerName();
        textos = r->render().pages.at(0).texts();
    };
    w.ComboBox2->setCurrentText("1-ANA");
    w.Button6Click();
    EXPECT_EQ(titulo, "Relatório de Movimento de Caixa");
    EXPECT_EQ(impressora, "LASER");
    EXPECT_TRUE(textos.contains("ANA"));
    EXPECT_TRUE(textos.contains("SALDO CAIXA:"));
    EXPECT_TRUE(textos.contains("140,50"));
    EXPECT_TRUE(msgs.texts().isEmpty());
    w.show();
    QDir().mkpath(QV_GRAB_DIR);
    w.grab().save(QString(QV_GRAB_DIR) + "/tform_relcaixa.png");
    EXPECT_LE(w.frameGeometry().width(), 1366);
    EXPECT_LE(w.frameGeometry().height(), 768);
}
