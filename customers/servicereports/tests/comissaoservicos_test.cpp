// Technician commission and brands on a real database.
#include "qv/customers/servicereports/comissaoservicos.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/schema/testdatabase.h"

#include <gtest/gtest.h>

using namespace qv::customers::servicereports;

namespace {

void tecnico(qv::db::Connection &c, int cod, const QString &nome)
{
    c.exec("INSERT INTO TECNICOS (AUTOCOD_TEC, NOME_TEC) VALUES (:C, :N)", {{"C", cod}, {"N", nome}});
}

void ordem(qv::db::Connection &c, int cod, const QDate &abr, const QVariant &con)
{
    c.exec("INSERT INTO ORDEM_SERV (AUTOCOD, DATA_ABR, DATA_CON) VALUES (:C, :A, :D)",
         {{"C", cod}, {"A", abr}, {"D", con}});
}

// a service line: quantity 1 at `total`, the commission discount in percent and the commission
void servico(qv::db::Connection &c, int ordem, int tec, double total, double desc, double comissao)
{
    c.exec("INSERT INTO SERVICO (AUTOCOD, COD_SERV, VALOR, N_ORDSV, COMISSAO_SERV, DESC_COMISS, COD_TEC, QUT_SERV, "
            "TOTAL_SERV) VALUES ((SELECT COALESCE(MAX(AUTOCOD), 0) + 1 FROM SERVICO), 1, :T, :O, :CM, :D, :TEC, 1, :T)",
         {{"T", total}, {"O", ordem}, {"CM", comissao}, {"D", desc}, {"TEC", tec}});
}

} // namespace

TEST(ComissaoServicos, RefusalsBeforeTheQuery)
{
    const QDate d(2024, 5, 1);
    const struct { std::optional<int> tec; QDate de, ate; QString msg; } casos[] = {
        {std::nullopt, d, d, kInformeTecnico},
        {std::nullopt, QDate(), QDate(), kInformeTecnico},   // the technician is asked first
        {7, QDate(), d, kInformeDatas},
        {7, d, QDate(), kInformeDatas},
        {7, d, d, QString()},
    };
    for (const auto &k : casos)
        EXPECT_EQ(recusaConsulta(k.tec, k.de, k.ate), k.msg);
}

TEST(ComissaoServicos, PeriodByConclusionDateBothDaysIncluded)
{
    qv::schema::TestDatabase db;
    auto &c = db.connection();
    c.exec("INSERT INTO CAD_SERVICO (AUTOCOD, DESC_SERV) VALUES (1, 'TROCA DE TELA')");
    tecnico(c, 1, "JOÃO-SILVA");   // a name holding "-"
    tecnico(c, 2, "ANA");
    tecnico(c, 3, "SEM SERVIÇOS");
    ordem(c, 10, QDate(2024, 4, 28), QDate(2024, 5, 1));   // first day
    ordem(c, 11, QDate(2024, 5, 2), QDate(2024, 5, 31));   // last day
    ordem(c, 12, QDate(2024, 5, 2), QDate(2024, 6, 1));    // the day after
    ordem(c, 13, QDate(2024, 5, 2), QVariant(QMetaType(QMetaType::QDate)));   // not concluded
    servico(c, 11, 1, 200, 10, 15.5);
    servico(c, 10, 1, 100, 0, 10);
    servico(c, 12, 1, 50, 0, 5);
    servico(c, 13, 1, 70, 0, 7);
    servico(c, 10, 2, 80, 0, 8);

    const auto tecs = tecnicosComissao(c);
    ASSERT_EQ(tecs.size(), 3);
    EXPECT_EQ(tecs[0].item, "ANA-2");
    EXPECT_EQ(tecs[1].item, "JOÃO-SILVA-1");
    EXPECT_EQ(tecs[1].cod, 1);

    const auto l = consultarComissao(c, tecs[1].cod, QDate(2024, 5, 1), QDate(2024, 5, 31));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].ordem, 10);
    EXPECT_EQ(l[1].ordem, 11);
    EXPECT_EQ(l[1].descricao, "TROCA DE TELA");
    EXPECT_EQ(l[1].valorFinal(), *qv::Decimal::parse("180"));
    // the total is the sum of the commissions, not of the final values
    EXPECT_EQ(qv::formatMoney(totalComissao(l)), "R$ 25,50");

    const auto vazio = consultarComissao(c, 3, QDate(2024, 1, 1), QDate(2024, 12, 31));
    EXPECT_TRUE(vazio.isEmpty());
    EXPECT_EQ(qv::formatMoney(totalComissao(vazio)), "R$ 0,00");
}

TEST(ComissaoServicos, BrandsSavedReadBackChangedAndDeleted)
{
    qv::schema::TestDatabase db;
    auto &c = db.connection();
    const int a = gravarMarca(c, {0, "SAMSUNG"});
    const int b = gravarMarca(c, {0, ""});   // an empty name is accepted
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    auto l = marcas(c);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l.last().cod, b);
    EXPECT_EQ(l.last().nome, "");
    EXPECT_EQ(gravarMarca(c, {a, QString(60, 'X')}), a);
    EXPECT_EQ(marcas(c).first().nome, QString(50, 'X'));
    excluirMarca(c, a);
    l = marcas(c);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l.first().cod, b);
}
