/*
 * Checks the supplier register against a real test database: how codes are assigned, what a save
 * validates, when a deletion is refused and what is handed on to a customer record. Most cases go
 * through one cycle, in which a new row is filled in the data set, saved and then read back from
 * the database by separate SQL. A refused save leaves its row pending, so the tests cancel it or
 * correct it before going on. Messages are captured by a scripted recorder, which also answers the
 * questions. City splitting, e-mail checks and the technicians' register are covered as well.
 */
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/stock/suppliers/fornecedores.h"

#include <gtest/gtest.h>

using namespace qv::stock::suppliers;
using qv::datamodule::TestDataModule;

namespace {

// Reads in a short transaction of its own, so the result is what the register has committed and
// not what is still pending in its data set.
QVariant valor(qv::db::Connection &c, const QString &sql, const QVariantMap &p = {})
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql, p);
}

// A step of 0 returns the current value and leaves the generator alone, so the check does not
// disturb the codes that follow.
qint64 geradorFornecedor(qv::db::Connection &c)
{
    return valor(c, "SELECT GEN_ID(GEN_FORNECEDOR_ID, 0) FROM RDB$DATABASE").toLongLong();
}

// A new supplier with a kind, name and (optionally) a typed code; saved through the register.
bool novoFornecedor(CadastroFornecedor &cad, const QString &nome, QVariant codigo = {}, const QString &doc = {})
{
    // On a failed save the new row stays pending in the data set; the caller has to call cancelar
    // before starting another supplier.
    cad.novo();
    cad.cds().setValue("TIPO_FOR", "FABRICANTE");
    cad.cds().setValue("NOME_FOR", nome);
    // Without a typed code the field stays unset, and the code comes from the generator.
    if (!codigo.isNull())
        cad.cds().setValue("AUTCOD_FOR", codigo);
    if (!doc.isEmpty())
        cad.cds().setValue("CNPJ_FOR", doc);
    return cad.salvar();
}

// Follows the generator from 119: an automatic code gives 120, a typed 500 lifts it to 500, the
// next automatic code is 501, and a typed 300 leaves it at 501. Lowering it to 300 would make
// later automatic codes run into 500 and 501.
TEST(Fornecedores, TypedCodesMoveTheGeneratorOnlyForward)
{
    TestDataModule t;
    qv::ScriptedMessages msgs;
    t.dm.CONEX.exec("ALTER SEQUENCE GEN_FORNECEDOR_ID RESTART WITH 119");
    CadastroFornecedor cad(t.dm);
    ASSERT_TRUE(novoFornecedor(cad, "PRIMEIRO"));
    EXPECT_EQ(cad.cds().value("AUTCOD_FOR").toInt(), 120); // the database's code comes back

    ASSERT_TRUE(novoFornecedor(cad, "DIGITADO", 500));
    EXPECT_EQ(geradorFornecedor(t.dm.CONEX), 500);
    ASSERT_TRUE(novoFornecedor(cad, "AUTOMATICO"));
    EXPECT_EQ(cad.cds().value("AUTCOD_FOR").toInt(), 501);

    // a lower typed code goes into the row and leaves the generator
    ASSERT_TRUE(novoFornecedor(cad, "MENOR", 300));
    EXPECT_EQ(geradorFornecedor(t.dm.CONEX), 501);
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT NOME_FOR FROM FORNECEDOR WHERE AUTCOD_FOR = 300").toString(), "MENOR");
    // a taken code is the database's refusal; the row stays pending and nothing moves
    EXPECT_FALSE(novoFornecedor(cad, "REPETIDO", 300));
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Error);
    // The refused row is still in the data set, so the user's typing is not lost; cancelar is what
    // discards it.
    EXPECT_GT(cad.cds().changeCount(), 0);
    cad.cancelar();
    EXPECT_EQ(cad.cds().changeCount(), 0);
    // The four rows are 120, 500, 501 and 300; the repeated 300 added none.
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM FORNECEDOR").toInt(), 4);
    EXPECT_TRUE(msgs.texts().mid(0, 1).isEmpty() || msgs.texts().size() == 1); // no message on success
}

TEST(Fornecedores, KindAndDocumentChecksAtSave)
{
    TestDataModule t;
    qv::ScriptedMessages msgs;
    CadastroFornecedor cad(t.dm);

    // The kind is left out on purpose, which is why this row is built by hand and not by
    // novoFornecedor.
    cad.novo();
    cad.cds().setValue("NOME_FOR", "SEM TIPO");
    EXPECT_FALSE(cad.salvar());
    EXPECT_EQ(msgs.last(), msg::InformeTipo);
    cad.cancelar();

    // A null mensagem means the save must succeed; gravado is then the stored form, and null there
    // as well means the column must be NULL.
    struct Caso { const char *digitado; const char *mensagem; const char *gravado; };
    // The length without punctuation decides which message is expected: 10 and 11 characters are
    // judged as a CPF, 12 and 13 as a CNPJ. The check digits for 529982247 are 25, so the ending
    // 24 is refused although its length is right. Accepted documents are stored without
    // punctuation.
    const Caso casos[] = {
        {"1234567890", "CPF inválido", nullptr},
        {"529.982.247-24", "CPF inválido", nullptr},
        {"112223330001", "CNPJ inválido", nullptr},
        {"1122233300018", "CNPJ inválido", nullptr},
        {"529.982.247-25", nullptr, "52998224725"},
        {"11.222.333/0001-81", nullptr, "11222333000181"},
        {"12.ABC.345/01DE-35", nullptr, "12ABC34501DE35"}, // alphanumeric CNPJ
        {"", nullptr, nullptr},
    };
    // Advances for refused cases too, so each case has its own name, F1 to F8, and the query below
    // finds the row of the current case.
    int n = 0;
    for (const Caso &c : casos) {
        qv::Messages::clearShown();
        const bool ok = novoFornecedor(cad, QStringLiteral("F%1").arg(++n), {}, QString::fromUtf8(c.digitado));
        if (c.mensagem) {
            EXPECT_FALSE(ok) << c.digitado;
            EXPECT_EQ(msgs.last(), QString::fromUtf8(c.mensagem)) << c.digitado;
            // Drops the refused row so that the next case starts without pending changes.
            cad.cancelar();
            continue;
        }
        ASSERT_TRUE(ok) << c.digitado;
        const QVariant doc = valor(t.dm.CONEX, "SELECT CNPJ_FOR FROM FORNECEDOR WHERE NOME_FOR = :N",
                                   {{"N", QStringLiteral("F%1").arg(n)}});
        if (c.gravado)
            EXPECT_EQ(doc.toString(), QString::fromUtf8(c.gravado)) << c.digitado;
        else
            EXPECT_TRUE(doc.isNull());
    }
}

TEST(Fornecedores, CitiesEmailAndListsOfTheWindow)
{
    struct Caso { const char *item; const char *cidade; const char *uf; };
    const Caso casos[] = {
        {"JI-PARANÁ-RO", "JI-PARANÁ", "RO"},
        {"SÃO PAULO-SP", "SÃO PAULO", "SP"},
        {"JI-PARANÁ", nullptr, nullptr},   // a city typed alone keeps its hyphen
        {"CURITIBA", nullptr, nullptr},
    };
    // JI-PARANÁ-RO has to be split at its last hyphen, giving JI-PARANÁ and RO. In plain JI-PARANÁ
    // the text after the hyphen is no state code, so there is no result.
    for (const Caso &c : casos) {
        const auto r = dividirCidadeUf(QString::fromUtf8(c.item));
        ASSERT_EQ(r.has_value(), c.cidade != nullptr) << c.item;
        if (r) {
            EXPECT_EQ(r->cidade, QString::fromUtf8(c.cidade));
            EXPECT_EQ(r->uf, QString::fromUtf8(c.uf));
        }
    }
    // Empty and blank text pass because the address is optional. The refused ones lack an @ or a
    // dot after it: ana@loja has no dot, ana.loja.com no @.
    for (const char *bom : {"", "  ", "ana@loja.com.br", "a@b.c"})
        EXPECT_TRUE(emailValido(bom)) << bom;
    for (const char *ruim : {"ana", "ana@loja", "ana.loja.com"})
        EXPECT_FALSE(emailValido(ruim)) << ruim;
    // The 26 Brazilian states and the Federal District.
    EXPECT_EQ(unidadesFederacao().size(), 27);
    EXPECT_EQ(tiposFornecedor().size(), 3);

    TestDataModule t;
    t.dm.CONEX.exec("INSERT INTO CIDADES (AUTCOD, CIDADE, UF, USO) VALUES (1, 'JI-PARANÁ', 'RO', 'FORNECEDORES')");
    t.dm.CONEX.exec("INSERT INTO CIDADES (AUTCOD, CIDADE, UF, USO) VALUES (2, 'CURITIBA', 'PR', 'CLIENTES')");
    t.dm.CONEX.exec("INSERT INTO CIDADES (AUTCOD, CIDADE, UF, USO) VALUES (3, 'ARACAJU', 'SE', 'CLIENTES/FORNECEDORES')");
    // A city counts when USO mentions FORNECEDORES, even beside another use, so ARACAJU is listed
    // and CURITIBA is not. ARACAJU comes first although it was inserted last, so the order is by
    // name. The items have the form that dividirCidadeUf splits.
    EXPECT_EQ(cidadesFornecedor(t.dm.CONEX), (QStringList{"ARACAJU-SE", "JI-PARANÁ-RO"}));
}

TEST(Fornecedores, DeletionRefusedWhileAnythingNamesTheSupplier)
{
    // insercao links a row to the supplier through :F, limpeza removes it again so that one table
    // at a time blocks the deletion, and palavra must appear in the refusal.
    struct Caso { const char *insercao; const char *limpeza; const char *palavra; };
    const Caso casos[] = {
        {"INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD) VALUES (1, 'P', :F)", "DELETE FROM PRODUTOS", "produtos"},
        {"INSERT INTO COMPRAS (AUTOCOD_COM, CODFOR_COM) VALUES (1, :F)", "DELETE FROM COMPRAS", "compras"},
        {"INSERT INTO PEDIDO_M (AUTOCOD_PEDM, CODFOR_PEDM) VALUES (1, :F)", "DELETE FROM PEDIDO_M", "pedidos de compra"},
        {"INSERT INTO PAGAR (LANC_PAG, COD_FOR_PAG) VALUES (1, :F)", "DELETE FROM PAGAR", "contas a pagar"},
    };
    TestDataModule t;
    // Captured by reference, so changing it later changes the answers of the same recorder.
    bool sim = true;
    qv::ScriptedMessages msgs([&](const qv::MessageRecord &) { return sim ? qv::MsgAnswer::Yes : qv::MsgAnswer::No; });
    // The callback holds a reference to this list, so it is declared before the context and the
    // register that use it.
    QStringList log;
    ContextoFornecedor ctx;
    ctx.cfgMon = 1;
    ctx.gravarMonit = [&](const QString &texto) { log << texto; };
    CadastroFornecedor cad(t.dm, ctx);
    // The typed code 7 is what the inserts below bind to :F.
    ASSERT_TRUE(novoFornecedor(cad, "LIGADO", 7));
    for (const Caso &c : casos) {
        t.dm.CONEX.exec(QString::fromLatin1(c.insercao), {{"F", 7}});
        // Refused even though every question would get Yes; the supplier must remain both in the
        // table and in the data set.
        EXPECT_FALSE(cad.excluir());
        EXPECT_TRUE(msgs.last().contains(QString::fromUtf8(c.palavra))) << msgs.last().toStdString();
        EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM FORNECEDOR").toInt(), 1);
        EXPECT_EQ(cad.cds().recordCount(), 1);
        t.dm.CONEX.exec(QString::fromLatin1(c.limpeza));
    }
    EXPECT_TRUE(log.isEmpty());

    // No keeps it; Yes on an unused supplier deletes it and writes the log line
    sim = false;
    qv::Messages::clearShown();
    EXPECT_FALSE(cad.excluir());
    EXPECT_EQ(msgs.texts(), (QStringList{msg::PerguntaExcluir, msg::TentativaCancelada}));
    sim = true;
    EXPECT_TRUE(cad.excluir());
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM FORNECEDOR").toInt(), 0);
    // One line in all: neither the four refusals nor the answer No wrote to the log. Code and name
    // are separated by two spaces.
    EXPECT_EQ(log, QStringList{"EFETUARAM A EXCLUSÃO DO FORNECEDOR: 7  LIGADO"});
}

TEST(Fornecedores, ExportFieldsAndTechnicians)
{
    TestDataModule t;
    qv::ScriptedMessages msgs(true);
    CadastroFornecedor cad(t.dm);
    cad.novo();
    for (auto [k, v] : std::initializer_list<std::pair<const char *, const char *>>{
             {"TIPO_FOR", "FABRICANTE"}, {"NOME_FOR", "ACME LTDA"}, {"NOME_FAN", "ACME"}, {"END_FOR", "RUA A"},
             {"NUM_FOR", "10"}, {"BAIRRO_FOR", "CENTRO"}, {"CIDADE_FOR", "JI-PARANÁ"}, {"UF_FOR", "RO"},
             {"CEP_FOR", "76.900-000"}, {"CNPJ_FOR", "11222333000181"}, {"INSC_EST_FOR", "123"},
             {"FONE1_FOR", "69 1111"}, {"E_MAIL_FOR", "a@b.c"}})
        cad.cds().setValue(k, QString::fromUtf8(v));
    ASSERT_TRUE(cad.salvar());
    // The date is passed in and becomes DATACAD_CLI, so the result does not depend on the day the
    // test runs.
    const QVariantMap cli = cad.dadosCliente(QDate(2026, 5, 4));
    EXPECT_EQ(cli.value("NOME_CLI").toString(), "ACME LTDA");
    EXPECT_EQ(cli.value("NOMEFANT_CLI").toString(), "ACME");
    EXPECT_EQ(cli.value("TIPO_CLI").toString(), "J");
    EXPECT_EQ(cli.value("DATACAD_CLI").toDate(), QDate(2026, 5, 4));
    EXPECT_EQ(cli.value("CIDADE_CLI").toString(), "JI-PARANÁ");
    // The supplier row holds the 14 bare digits; the punctuation is put back for the customer.
    EXPECT_EQ(cli.value("CPFCNPJ_CLI").toString(), "11.222.333/0001-81");
    EXPECT_EQ(cli.value("CEP_CLI").toString(), "76.900-000");
    EXPECT_EQ(cli.value("RG_INSC_CLI").toString(), "123");
    // the state, e-mail and representatives are not carried over
    EXPECT_FALSE(cli.contains("ESTADO_CLI"));
    EXPECT_FALSE(cli.contains("E_MAIL_CLI"));

    CadastroTecnicos tec(t.dm.CONEX);
    tec.abrir();
    // The date given to novo is the starting value of the birth date.
    tec.novo(QDate(2026, 1, 2));
    EXPECT_EQ(tec.cds().value("DT_NASC_TEC").toDate(), QDate(2026, 1, 2));
    tec.cds().setValue("NOME_TEC", "JOÃO");
    tec.cds().setValue("CPF_TEC", "123");
    EXPECT_FALSE(tec.salvar());
    EXPECT_EQ(msgs.last(), "CPF inválido");
    // The refused technician is still the current row, so correcting the CPF and saving again is
    // enough, with no second novo.
    tec.cds().setValue("CPF_TEC", "529.982.247-25");
    // The comma is read as the decimal separator, so "12,5" and the "12.5" used below are the same
    // value.
    tec.cds().setValue("COMISSAO_TEC", qv::db::toVariant(*qv::Decimal::parse("12,5")));
    ASSERT_TRUE(tec.salvar());
    EXPECT_EQ(msgs.last(), msg::TecnicoGravado);
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT CPF_TEC FROM TECNICOS").toString(), "52998224725");
    EXPECT_EQ(qv::db::toDecimal(valor(t.dm.CONEX, "SELECT COMISSAO_TEC FROM TECNICOS")), *qv::Decimal::parse("12.5"));
    // The key was never set here; after the save the data set carries the one assigned to the row.
    EXPECT_GT(tec.cds().value("AUTOCOD_TEC").toInt(), 0);
    EXPECT_TRUE(tec.excluir());
    EXPECT_EQ(msgs.last(), msg::TecnicoExcluido);
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT COUNT(*) FROM TECNICOS").toInt(), 0);
}

} // namespace
