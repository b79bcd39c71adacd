// The receipt and the payment report read back as the texts of their printed pages,
// against small expected files.
#include "qv/report/esperados.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/employees/trel_pagtofunc.h"
#include "qv/format.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qv::finance::employees;

namespace {

void compararOuGravar(const QStringList &textos, const char *arquivo)
{
    qv::report::testing::compararComEsperado(qv::report::testing::comHojeMarcado(textos), QStringLiteral(QV_ESPERADOS),
                                             QString::fromLatin1(arquivo));
}

} // namespace

TEST(TRel_diversos3, ReceiptOfOnePayment)
{
    auto r = montarComprovante({qv::Money::fromScaled(123456, 2), "VALE QUINZENA", QDate(2024, 5, 9)}, "LOJA MODELO",
                               "JOÃO DA SILVA");
    EXPECT_EQ(r->title(), "Comprovantes");
    const auto doc = r->render();
    ASSERT_EQ(doc.pages.size(), 1u);
    compararOuGravar(doc.pages.at(0).texts(), "comprovante_esperado.txt");
    // printed even without a payment
    auto vazio = montarComprovante({}, "LOJA MODELO", "");
    const QStringList t = vazio->render().pages.at(0).texts();
    EXPECT_TRUE(t.contains("RECIBO DE PAGAMENTO FUNCIONAL"));
    EXPECT_TRUE(t.contains("R$ 0,00"));
}

TEST(TRel_diversos3, ReportOfTwoEmployeesWithTwoPeriodsEach)
{
    qv::datamodule::TestDataModule t;
    qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, "INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD) VALUES (1, 'JOÃO DA SILVA')");
        qv::db::execute(tr, "INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD) VALUES (2, 'MARIA SOUZA')");
        struct P { int id, func; QDate ini, fim; };
        // periods and payments written out of order, as the shop records them
        const P ps[] = {{10, 2, {2024, 4, 1}, {2024, 4, 30}}, {11, 1, {2024, 4, 1}, {2024, 4, 30}},
                        {12, 1, {2024, 3, 1}, {2024, 3, 31}}, {13, 2, {2024, 3, 1}, {2024, 3, 31}}};
        for (const P &p : ps)
            qv::db::execute(tr,
                            "INSERT INTO PAGTO_FUNC (AUTCOD_PG, CODFUNC, STATUSMOV, DATAINICIO, DATAFECHA) "
                            "VALUES (:P, :C, 'FECHADA', :I, :F)",
                            {{"P", p.id}, {"C", p.func}, {"I", p.ini}, {"F", p.fim}});
        struct G { int per, func; QDate d; const char *ds; double v; };
        const G gs[] = {{11, 1, {2024, 4, 20}, "SALÁRIO ABRIL", 1000},   {10, 2, {2024, 4, 5}, "VALE ABRIL", 150.5},
                        {12, 1, {2024, 3, 15}, "VALE MARÇO", 300},       {13, 2, {2024, 3, 31}, "SALÁRIO MARÇO", 900},
                        {11, 1, {2024, 4, 10}, "VALE ABRIL", 250},       {12, 1, {2024, 3, 31}, "SALÁRIO MARÇO", 1200},
                        {13, 2, {2024, 3, 10}, "COMISSÃO", 99.99},       {10, 2, {2024, 4, 30}, "SALÁRIO ABRIL", 800}};
        for (const G &g : gs)
            qv::db::execute(tr,
                            "INSERT INTO PAGTO_FUNC_DET (CODPG_PGD, CODFUNC_PGD, DATAMOV, DESCRICAO, VALOR) "
                            "VALUES (:P, :C, :D, :DS, :V)",
                            {{"P", g.per}, {"C", g.func}, {"D", g.d}, {"DS", QString::fromUtf8(g.ds)}, {"V", g.v}});
    });
    auto r = montarRelatorioPagamentos(t.dm.CONEX, {true, QDate(2024, 3, 1), QDate(2024, 4, 30), 0}, "LOJA MODELO");
    EXPECT_EQ(r->title(), "Relatório de pagamentos");
    const auto doc = r->render();
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList textos = doc.pages.at(0).texts();
    // one group per employee and per period, each with its whole sub-total
    EXPECT_EQ(textos.count("CÓDIGO:"), 2);
    EXPECT_EQ(textos.count("Aberta em:"), 4);
    EXPECT_EQ(textos.count("Sub-Total....:"), 4);
    for (const char *sub : {"R$ 1.500,00", "R$ 1.250,00", "R$ 999,99", "R$ 950,50"})
        EXPECT_EQ(textos.count(QString::fromUtf8(sub)), 1) << sub;
    EXPECT_TRUE(textos.contains("R$ 4.700,49"));
    compararOuGravar(textos, "relatorio_pagamentos_esperado.txt");
}
