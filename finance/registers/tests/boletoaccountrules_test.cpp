// The boleto account rules: the bank table, the account name, the save's checks in order,
// the range checks and the refusal of an account that open boletos still name.
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/registers/boletoaccountrules.h"
#include "qv/schema/testdatabase.h"

#include <gtest/gtest.h>

using namespace qv::finance::registers;

namespace {

DadosContaBoleto completa(const QString &banco)
{
    DadosContaBoleto d;
    d.banco = banco;
    d.agencia = "1234";
    d.digAgencia = "5";
    d.conta = "98765";
    d.digConta = "0";
    d.carteira = BoletoAccountRules::banco(banco) ? BoletoAccountRules::banco(banco)->carteiras.first() : "1";
    d.convenio = "1234567";
    d.localPagto = "Pagável em qualquer banco";
    d.nsnInicial = "1";
    d.nsnProximo = "1";
    d.nsnFinal = "9999";
    return d;
}

} // namespace

TEST(BoletoAccountRules, BankTable)
{
    struct Caso
    {
        QString banco;
        QStringList carteiras;
        QString numero;
        int digito;
        bool escreveLocal;
        QStringList layouts;
    };
    const QList<Caso> casos = {
        {"BANCO DO BRASIL", {"11", "16", "17", "18", "31"}, "001", 9, false, {"c400", "c240"}},
        {"BRADESCO", {"104", "160", "170", "180", "310"}, "237", 2, true, {"c400"}},
        {"ITAÚ", {"112", "126", "131", "146", "150", "168"}, "341", 7, false, {"c400", "c240"}},
        {"HSBC", {"CSB", "CNR"}, "399", 9, false, {"c400"}},
        {"CAIXA ECONÔMICA FEDERAL", {"SR", "RG"}, "104", 0, true, {"c240"}},
        {"SANTANDER", {"101", "102", "201"}, "033", 7, false, {"c400"}},
    };
    ASSERT_EQ(BoletoAccountRules::nomesBancos().size(), casos.size());
    for (const auto &c : casos) {
        SCOPED_TRACE(c.banco.toStdString());
        const BancoBoleto *b = BoletoAccountRules::banco(c.banco);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->carteiras, c.carteiras);
        EXPECT_EQ(b->numero, c.numero);
        EXPECT_EQ(b->digito, c.digito);
        EXPECT_EQ(!b->localPagto.isEmpty(), c.escreveLocal);
        EXPECT_EQ(b->layouts, c.layouts);
    }
    EXPECT_EQ(BoletoAccountRules::banco("Bradesco")->localPagto,
              "Pagável preferencialmente em qualquer Agência Bradesco");
    EXPECT_EQ(BoletoAccountRules::banco("itaú")->numero, "341") << "compared in capitals";
    EXPECT_EQ(BoletoAccountRules::banco("BANCO INEXISTENTE"), nullptr);
}

TEST(BoletoAccountRules, AccountNameCutTo30)
{
    EXPECT_EQ(BoletoAccountRules::nomeConta("BRADESCO", "104"), "BRADESCO-Carteira: 104");
    // both Caixa carteiras give the same cut name: the carteira falls off the end
    const QString sr = BoletoAccountRules::nomeConta("CAIXA ECONÔMICA FEDERAL", "SR");
    EXPECT_EQ(sr, "CAIXA ECONÔMICA FEDERAL-Cartei");
    EXPECT_EQ(sr.size(), 30);
    EXPECT_EQ(BoletoAccountRules::nomeConta("CAIXA ECONÔMICA FEDERAL", "RG"), sr);
}

TEST(BoletoAccountRules, SaveChecksInOrder)
{
    // each row empties one more field; the message is the first check that fails
    struct Passo
    {
        QString DadosContaBoleto::*campo;
        QString mensagem;
        CampoConta foco;
    };
    const QList<Passo> passos = {
        {&DadosContaBoleto::nsnFinal, kInformeNsnFinal, CampoConta::NsnFinal},
        {&DadosContaBoleto::nsnProximo, kInformeNsnProximo, CampoConta::NsnProximo},
        {&DadosContaBoleto::nsnInicial, kInformeNsnInicial, CampoConta::NsnInicial},
        {&DadosContaBoleto::localPagto, kInformeLocalPagto, CampoConta::LocalPagto},
        {&DadosContaBoleto::carteira, kInformeCarteira, CampoConta::Carteira},
        {&DadosContaBoleto::digConta, kInformeDigConta, CampoConta::DigConta},
        {&DadosContaBoleto::conta, kInformeConta, CampoConta::Conta},
        {&DadosContaBoleto::digAgencia, kInformeDigAgencia, CampoConta::DigAgencia},
        {&DadosContaBoleto::agencia, kInformeAgencia, CampoConta::Agencia},
        {&DadosContaBoleto::banco, kInformeBanco, CampoConta::Banco},
    };
    DadosContaBoleto d = completa("SANTANDER");
    EXPECT_FALSE(BoletoAccountRules::verificarGravacao(d));
    for (const auto &p : passos) {
        d.*(p.campo) = "  "; // blanks count as empty
        const auto f = BoletoAccountRules::verificarGravacao(d);
        ASSERT_TRUE(f) << p.mensagem.toStdString();
        EXPECT_EQ(f->mensagem, p.mensagem);
        EXPECT_EQ(f->campo, p.foco);
    }
}

TEST(BoletoAccountRules, BancoDoBrasilNeedsAgreementNotPlaceOfPayment)
{
    DadosContaBoleto bb = completa("BANCO DO BRASIL");
    bb.localPagto.clear();
    EXPECT_FALSE(BoletoAccountRules::verificarGravacao(bb)) << "saves without a place of payment";
    bb.convenio.clear();
    EXPECT_EQ(BoletoAccountRules::verificarGravacao(bb)->mensagem, kInformeConvenio);
    bb.banco = "Banco do Brasil";
    EXPECT_EQ(BoletoAccountRules::verificarGravacao(bb)->mensagem, kInformeConvenio) << "compared in capitals";

    DadosContaBoleto itau = completa("ITAÚ");
    itau.convenio.clear();
    EXPECT_FALSE(BoletoAccountRules::verificarGravacao(itau)) << "only Banco do Brasil asks the agreement";
    itau.nsnProximo = "12a";
    EXPECT_EQ(BoletoAccountRules::verificarGravacao(itau)->campo, CampoConta::NsnProximo);
}

TEST(BoletoAccountRules, RangeChecks)
{
    struct Caso
    {
        QString ini, prox, fin;
        CampoConta deixado;
        QString mensagem; // empty: passes
        CampoConta foco;
    };
    const QList<Caso> casos = {
        {"1", "1", "9999", CampoConta::NsnProximo, "", CampoConta::NsnProximo},
        {"5", "5", "5", CampoConta::NsnProximo, "", CampoConta::NsnProximo}, // equal values pass
        {"5", "5", "5", CampoConta::NsnFinal, "", CampoConta::NsnFinal},
        {"10", "10", "9", CampoConta::NsnFinal, kFinalAbaixoInicial, CampoConta::NsnFinal},
        {"10", "10", "9", CampoConta::NsnProximo, kFinalAbaixoInicial, CampoConta::NsnFinal},
        {"10", "9", "100", CampoConta::NsnProximo, kProximoAbaixoInicial, CampoConta::NsnProximo},
        {"10", "200", "100", CampoConta::NsnProximo, kFinalAbaixoProximo, CampoConta::NsnFinal},
        {"10", "200", "100", CampoConta::NsnFinal, kFinalAbaixoProximo, CampoConta::NsnFinal},
        {"10", "", "100", CampoConta::NsnProximo, "", CampoConta::NsnProximo}, // empty: left to the save
        {"10", "x", "100", CampoConta::NsnProximo, kNumeroInvalido.arg("x"), CampoConta::NsnProximo},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE((c.ini + "/" + c.prox + "/" + c.fin).toStdString());
        DadosContaBoleto d = completa("HSBC");
        d.nsnInicial = c.ini;
        d.nsnProximo = c.prox;
        d.nsnFinal = c.fin;
        const auto f = BoletoAccountRules::verificarFaixa(d, c.deixado);
        if (c.mensagem.isEmpty()) {
            EXPECT_FALSE(f);
        } else {
            ASSERT_TRUE(f);
            EXPECT_EQ(f->mensagem, c.mensagem);
            EXPECT_EQ(f->campo, c.foco);
        }
    }
}

TEST(BoletoAccountRules, OpenBoletosKeepTheAccount)
{
    qv::schema::TestDatabase db;
    qv::db::runInTransaction(db.connection(), [](qv::db::Transaction &tr) {
        // account 1: one settled and one open instalment; account 2: only a settled one
        qv::db::execute(tr, "INSERT INTO RECEBER (CODCLI_REC, VLR_REC, VENC_REC, NUM_CONTABOLETO_REC, DATAPAG_REC, "
                            "TOTAL_REC) VALUES (1, 10, '2026-01-10', 1, '2026-01-10', 10)");
        qv::db::execute(tr, "INSERT INTO RECEBER (CODCLI_REC, VLR_REC, VENC_REC, NUM_CONTABOLETO_REC) "
                            "VALUES (1, 10, '2026-02-10', 1)");
        qv::db::execute(tr, "INSERT INTO RECEBER (CODCLI_REC, VLR_REC, VENC_REC, NUM_CONTABOLETO_REC, DATAPAG_REC, "
                            "TOTAL_REC) VALUES (1, 10, '2026-01-10', 2, '2026-01-10', 10)");
    });
    qv::db::Transaction tr(db.connection(), qv::db::TransactionMode::ReadOnly);
    EXPECT_TRUE(BoletoAccountRules::temBoletosEmAberto(tr, 1));
    EXPECT_FALSE(BoletoAccountRules::temBoletosEmAberto(tr, 2));
    EXPECT_FALSE(BoletoAccountRules::temBoletosEmAberto(tr, 3));
}
