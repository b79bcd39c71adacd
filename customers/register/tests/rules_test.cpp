// The record rules of the customer and employee registers, on a real database.
#include "qv/customers/register/citylist.h"
#include "qv/customers/register/creditlimit.h"
#include "qv/customers/register/customerdeletion.h"
#include "qv/customers/register/customersave.h"
#include "qv/customers/register/defaultaddress.h"
#include "qv/customers/register/employeeregister.h"
#include "qv/datamodule/testing.h"
#include "qv/db/clientdataset.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"

#include <gtest/gtest.h>

using namespace qv::customers;
using qv::Decimal;
using qv::datamodule::TestDataModule;

namespace {

void executar(qv::db::Connection &c, const QString &sql, const QVariantMap &p = {})
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) { qv::db::execute(tr, sql, p); });
}

QVariant valor(qv::db::Connection &c, const QString &sql, const QVariantMap &p = {})
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql, p);
}

void cliente(qv::db::Connection &c, int cod, const QString &nome, const QString &ativo = "S")
{
    executar(c, "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, TIPO_CLI, ATIVO_CLI) VALUES (:C, :N, 'F', :A)",
             {{"C", cod}, {"N", nome}, {"A", ativo}});
}

void abrirClientes(TestDataModule &t)
{
    t.dm.CDS_CLIENTE.setCommandText("select * from CLIENTES where cod_cli>0 order by COD_CLI");
    t.dm.CDS_CLIENTE.setKeyFields({"COD_CLI"});
    t.dm.CDS_CLIENTE.open(t.dm.CONEX);
}

qint64 proximoAutomatico(qv::db::Connection &c)
{
    return valor(c, "SELECT ID FROM SP_GEN_CLIENTES_ID").toLongLong();
}

} // namespace

TEST(CreditLimit, UsedCreditStaysWhenTheLimitChanges)
{
    struct Caso { int antigo, disponivel, novo; std::optional<int> esperado; };
    const Caso casos[] = {
        {1000, 300, 1500, 800},   // raised
        {1000, 300, 500, -200},   // lowered below what is used
        {1000, 800, 700, 500},    // lowered: the 200 used stay used
        {1000, 300, 1000, std::nullopt}, // unchanged: nothing recomputed
        {0, 0, 250, 250},         // first limit
    };
    for (const Caso &c : casos) {
        CreditLimit cl;
        cl.entrouNoLimite(Decimal(c.antigo));
        const auto r = cl.saiuDoLimite(Decimal(c.novo), Decimal(c.disponivel));
        if (!c.esperado)
            EXPECT_FALSE(r) << c.novo;
        else {
            ASSERT_TRUE(r) << c.novo;
            EXPECT_EQ(*r, Decimal(*c.esperado)) << c.antigo << "/" << c.disponivel << " -> " << c.novo;
        }
    }
    EXPECT_EQ(CreditLimit::recusaDisponivel(Decimal(1200), Decimal(1000)), kDisponivelAcimaDoLimite);
    EXPECT_FALSE(CreditLimit::recusaDisponivel(Decimal(1000), Decimal(1000)));
    EXPECT_FALSE(CreditLimit::recusaDisponivel(Decimal(-200), Decimal(500)));
}

TEST(CityList, ListsCitiesNotReservedForSuppliersAndSplitsAtTheLastHyphen)
{
    TestDataModule t;
    executar(t.dm.CONEX, "INSERT INTO CIDADES (AUTCOD, CIDADE, UF, USO) VALUES (1, 'JI-PARANÁ', 'RO', 'CLIENTES')");
    executar(t.dm.CONEX, "INSERT INTO CIDADES (AUTCOD, CIDADE, UF, USO) VALUES (2, 'ARACAJU', 'SE', NULL)");
    executar(t.dm.CONEX, "INSERT INTO CIDADES (AUTCOD, CIDADE, UF, USO) VALUES (3, 'BELÉM', 'PA', 'FORNECEDORES')");
    // a value that would break a statement built by joining texts is only a value here
    EXPECT_EQ(listaCidades(t.dm.CONEX), QStringList({"ARACAJU-SE", "JI-PARANÁ-RO"}));
    EXPECT_EQ(listaCidades(t.dm.CONEX, "X' OR '1'='1").size(), 3);

    struct Caso { const char *entrada, *cidade, *uf; };
    const Caso casos[] = {
        {"JI-PARANÁ-RO", "JI-PARANÁ", "RO"},
        {"ARACAJU-SE", "ARACAJU", "SE"},
        {"ARACAJU", "ARACAJU", nullptr},          // no hyphen: the city as typed
        {"JI-PARANÁ", "JI-PARANÁ", nullptr},      // what follows is not a UF
        {"SÃO JOSÉ DO RIO PRETO - SP", "SÃO JOSÉ DO RIO PRETO", "SP"},
        {"", "", nullptr},
    };
    for (const Caso &c : casos) {
        const CidadeUf r = separarCidade(QString::fromUtf8(c.entrada));
        EXPECT_EQ(r.cidade, QString::fromUtf8(c.cidade)) << c.entrada;
        EXPECT_EQ(r.uf.has_value(), c.uf != nullptr) << c.entrada;
        if (c.uf && r.uf)
            EXPECT_EQ(*r.uf, QString::fromUtf8(c.uf));
    }
    EXPECT_EQ(ufsBrasil().size(), 27);
    EXPECT_TRUE(ufsBrasil().contains("PI"));
}

TEST(CustomerSave, TypeCodesGeneratorAndActiveFlag)
{
    TestDataModule t;
    abrirClientes(t);
    qv::db::ClientDataset &cds = t.dm.CDS_CLIENTE;
    CustomerSave s(cds, t.dm.CONEX);

    // typed 50 on an empty table: the generator follows it
    cds.append();
    cds.setValue("NOME_CLI", "PRIMEIRO");
    EXPECT_EQ(s.salvar().estado, ResultadoGravacao::SemTipo);
    EXPECT_TRUE(cds.isEditing()) << "nothing saved, the row stays in edit";
    cds.setValue("TIPO_CLI", "F");
    cds.setValue("COD_CLI", 50);
    cds.setValue("ATIVO_CLI", "N");
    auto r = s.salvar();
    ASSERT_TRUE(r.gravado()) << r.detalhe.toStdString();
    EXPECT_EQ(r.mensagem, kClienteGravado);
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT ATIVO_CLI FROM CLIENTES WHERE COD_CLI = 50").toString(), "S");

    // empty code: the key procedure's next value
    cds.append();
    cds.setValue("TIPO_CLI", "J");
    ASSERT_TRUE(s.salvar().gravado());
    EXPECT_EQ(cds.value("COD_CLI").toInt(), 51);

    // typed 500 over 120: the next automatic code is 501
    cliente(t.dm.CONEX, 120, "CENTO E VINTE");
    cds.append();
    cds.setValue("TIPO_CLI", "F");
    cds.setValue("COD_CLI", 500);
    ASSERT_TRUE(s.salvar().gravado());
    cds.append();
    cds.setValue("TIPO_CLI", "F");
    ASSERT_TRUE(s.salvar().gravado());
    EXPECT_EQ(cds.value("COD_CLI").toInt(), 501);

    // a lower code is used as typed and leaves the generator alone
    cds.append();
    cds.setValue("TIPO_CLI", "F");
    cds.setValue("COD_CLI", 200);
    ASSERT_TRUE(s.salvar().gravado());
    EXPECT_EQ(proximoAutomatico(t.dm.CONEX), 502);

    // a duplicate code fails, keeps the typed row and does not move the generator
    cds.append();
    cds.setValue("TIPO_CLI", "F");
    cds.setValue("NOME_CLI", "REPETIDO");
    cds.setValue("COD_CLI", 120);
    r = s.salvar();
    EXPECT_EQ(r.estado, ResultadoGravacao::Falha);
    EXPECT_EQ(r.mensagem, kFalhaGravacaoCliente);
    EXPECT_TRUE(s.novo());
    EXPECT_EQ(cds.value("NOME_CLI").toString(), "REPETIDO");
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT NOME_CLI FROM CLIENTES WHERE COD_CLI = 120").toString(), "CENTO E VINTE");
    // corrected, it saves
    cds.edit();
    cds.setValue("COD_CLI", 9000);
    ASSERT_TRUE(s.salvar().gravado());
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT NOME_CLI FROM CLIENTES WHERE COD_CLI = 9000").toString(), "REPETIDO");

    // code 0 belongs to the walk-in customer
    cds.append();
    cds.setValue("TIPO_CLI", "F");
    cds.setValue("COD_CLI", 0);
    EXPECT_EQ(s.salvar().estado, ResultadoGravacao::CodigoInvalido);
    cds.cancel();

    // an edit of an existing customer keeps its code and its active flag
    cds.refresh(t.dm.CONEX);
    ASSERT_TRUE(cds.locate("COD_CLI", 120));
    cds.edit();
    cds.setValue("NOME_CLI", "ALTERADO");
    ASSERT_TRUE(s.salvar().gravado());
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT NOME_CLI FROM CLIENTES WHERE COD_CLI = 120").toString(), "ALTERADO");
}

TEST(CustomerDeletion, LevelsQuestionUnpaidInstalmentsAndLog)
{
    TestDataModule t(1);
    cliente(t.dm.CONEX, 7, "MARIA");
    cliente(t.dm.CONEX, 8, "JOSÉ");
    executar(t.dm.CONEX, "INSERT INTO RECEBER (LANC_REC, CODCLI_REC, VLR_REC, TOTAL_REC) VALUES (1, 8, 10, 0)");
    executar(t.dm.CONEX, "INSERT INTO RECEBER (LANC_REC, CODCLI_REC, VLR_REC, TOTAL_REC) VALUES (2, 8, 10, NULL)");
    executar(t.dm.CONEX, "INSERT INTO RECEBER (LANC_REC, CODCLI_REC, VLR_REC, TOTAL_REC) VALUES (3, 8, 10, 10)");
    executar(t.dm.CONEX, "INSERT INTO RECEBER (LANC_REC, CODCLI_REC, VLR_REC, TOTAL_REC) VALUES (4, 7, 10, 10)");
    const int op = qv::datamodule::inserirOperador(t.dm.CONEX, "ANA", "x", 1);
    executar(t.dm.CONEX, "INSERT INTO MONIT (AUTOCOD_MON, CODUSU_MON, DATALOG_MON, RASTREIO_MON) "
                         "VALUES (1, :O, CURRENT_DATE, '')", {{"O", op}});
    t.dm.apontarMonitora(op);
    abrirClientes(t);
    qv::db::ClientDataset &cds = t.dm.CDS_CLIENTE;

    ContextoExclusao ctx;
    ctx.codOperador = op;
    ctx.gravarMonit = [&](const QString &l) { t.dm.GravarMonit(l, op); };
    auto existe = [&](int cod) { return valor(t.dm.CONEX, "SELECT COUNT(*) FROM CLIENTES WHERE COD_CLI = :C",
                                              {{"C", cod}}).toInt() == 1; };

    {   // levels 3 and 4 are refused before any question
        qv::ScriptedMessages msgs(true);
        for (int nivel : {3, 4}) {
            ctx.nivelOperador = nivel;
            EXPECT_FALSE(CustomerDeletion(cds, t.dm.CONEX, ctx).excluir());
            EXPECT_EQ(msgs.last(), kNivelNaoPermite);
        }
        EXPECT_EQ(msgs.shown().size(), 2u);
    }
    ctx.nivelOperador = 2;
    {   // No
        qv::ScriptedMessages msgs(false);
        ASSERT_TRUE(cds.locate("COD_CLI", 7));
        EXPECT_FALSE(CustomerDeletion(cds, t.dm.CONEX, ctx).excluir());
        ASSERT_EQ(msgs.shown().size(), 2u);
        EXPECT_EQ(msgs.shown()[0].text, kPerguntaExcluir);
        EXPECT_TRUE(msgs.shown()[0].defaultNo);
        EXPECT_EQ(msgs.last(), kTentativaCancelada);
        EXPECT_TRUE(existe(7));
    }
    {   // two unpaid instalments (0 and empty total): refused with the count, row back in place
        qv::ScriptedMessages msgs(true);
        ASSERT_TRUE(cds.locate("COD_CLI", 8));
        EXPECT_FALSE(CustomerDeletion(cds, t.dm.CONEX, ctx).excluir());
        EXPECT_EQ(msgs.last(), textoParcelasEmAberto(2));
        EXPECT_TRUE(msgs.last().startsWith(" Esse cliente possue 2 Duplicatas não paga(s).\r\rPor questão de Segurança"));
        EXPECT_TRUE(existe(8));
        EXPECT_EQ(cds.recordCount(), 2);
        EXPECT_EQ(cds.value("COD_CLI").toInt(), 8);
        EXPECT_EQ(cds.changeCount(), 0);
    }
    {   // paid up: deleted, logged
        qv::ScriptedMessages msgs(true);
        ASSERT_TRUE(cds.locate("COD_CLI", 7));
        EXPECT_TRUE(CustomerDeletion(cds, t.dm.CONEX, ctx).excluir());
        EXPECT_EQ(msgs.last(), kClienteExcluido);
        EXPECT_FALSE(existe(7));
        EXPECT_EQ(cds.recordCount(), 1);
        const QString log = valor(t.dm.CONEX, "SELECT RASTREIO_MON FROM MONIT WHERE AUTOCOD_MON = 1").toString();
        EXPECT_TRUE(log.contains("  EXCLUIRAM O CLIENTE : 7  MARIA")) << log.toStdString();
    }
}

TEST(DefaultAddress, CompanyDefaultsF8AndTemporaryDefaults)
{
    TestDataModule t;
    executar(t.dm.CONEX, "INSERT INTO EMPRESA (AUTCOD_EMP, CIDADE_PADRAO_EMP, BAIRRO_PADRAO_EMP, UF_PADRAO_EMP, "
                         "CEP_PADRAO_EMP) VALUES (1, 'ARACAJU', 'CENTRO', 'SE', '49.000-000')");
    abrirClientes(t);
    qv::db::ClientDataset &cds = t.dm.CDS_CLIENTE;
    DefaultAddress p;
    p.lerDaEmpresaSeVazio(t.dm.CONEX);
    EXPECT_EQ(p.valores().cidade, "ARACAJU");
    EXPECT_EQ(p.valores().cep, "49.000-000");

    // browsing: refused with the message
    cliente(t.dm.CONEX, 1, "ANA");
    cds.refresh(t.dm.CONEX);
    QString msg;
    EXPECT_FALSE(p.aplicar(cds, &msg));
    EXPECT_EQ(msg, kPrecisaEdicao);

    // editing with a district: the district stays, city, UF and CEP are overwritten
    cds.edit();
    cds.setValue("BAIRRO_CLI", "SIQUEIRA CAMPOS");
    cds.setValue("CIDADE_CLI", "OUTRA");
    ASSERT_TRUE(p.aplicar(cds));
    EXPECT_EQ(cds.value("BAIRRO_CLI").toString(), "SIQUEIRA CAMPOS");
    EXPECT_EQ(cds.value("CIDADE_CLI").toString(), "ARACAJU");
    EXPECT_EQ(cds.value("ESTADO_CLI").toString(), "SE");
    EXPECT_EQ(cds.value("CEP_CLI").toString(), "49.000-000");
    // empty district: it takes the default
    cds.setValue("BAIRRO_CLI", QVariant());
    p.aplicar(cds);
    EXPECT_EQ(cds.value("BAIRRO_CLI").toString(), "CENTRO");

    // an opening clears district, city and UF (the CEP stays); an empty default empties
    p.aoAbrir();
    EXPECT_EQ(p.valores().cep, "49.000-000");
    p.aplicar(cds);
    EXPECT_TRUE(cds.isNull("CIDADE_CLI"));
    EXPECT_TRUE(cds.isNull("ESTADO_CLI"));
    EXPECT_EQ(cds.value("BAIRRO_CLI").toString(), "CENTRO");

    // temporary defaults replace the company's until the next read finds a district
    p.definirTemporario({"ATALAIA", "ARACAJU", "SE", "49.037-000"});
    p.lerDaEmpresaSeVazio(t.dm.CONEX);
    EXPECT_EQ(p.valores().bairro, "ATALAIA");
    EXPECT_EQ(p.valores().cep, "49.037-000");
}

TEST(EmployeeRegister, PositionCommissionsAndSellers)
{
    TestDataModule t;
    EmployeeRegister reg(t.dm.CDS_FUNCIONARIO, t.dm.CONEX);
    bool sim = true;
    qv::ScriptedMessages msgs([&](const qv::MessageRecord &) { return sim ? qv::MsgAnswer::Yes : qv::MsgAnswer::No; });
    reg.novo();
    EXPECT_EQ(reg.cds().value("CTRL_COMISSAO_VDD").toString(), "SIM");
    reg.cds().setValue("NOME_VDD", "JOÃO");
    reg.cds().setValue("CARGO_VDD", "Caixa");
    EXPECT_FALSE(reg.salvar());
    EXPECT_EQ(msgs.last(), kInformeCargo);
    EXPECT_EQ(msgs.shown().back().icon, qv::MsgIcon::Error);
    EXPECT_TRUE(reg.cds().isEditing());
    reg.cds().setValue("CARGO_VDD", "Técnico");
    ASSERT_TRUE(reg.salvar());
    EXPECT_EQ(msgs.last(), kFuncionarioGravado);
    const int cod = reg.cds().value("AUTCOD_VDD").toInt();
    EXPECT_GT(cod, 0) << "the new code is on screen";
    const auto row = [&](int c) {
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        return *qv::db::selectRow(tr, "SELECT * FROM FUNCIONARIO WHERE AUTCOD_VDD = :C", {{"C", c}});
    };
    const QVariantMap r = row(cod);
    EXPECT_EQ(r["CARGO_VDD"].toString(), "Técnico");
    for (const QString &c : camposComissao())
        EXPECT_EQ(qv::db::toDecimal(r[c]), Decimal(0)) << c.toStdString();

    // sellers: "Vendedor" is in the VENDEDOR view, "Gerente" is not
    for (const char *cargo : {"Vendedor", "Gerente"}) {
        reg.novo();
        reg.cds().setValue("NOME_VDD", QString::fromUtf8(cargo).toUpper());
        reg.cds().setValue("CARGO_VDD", QString::fromUtf8(cargo));
        reg.cds().setValue("COMIS_AV_VDD", qv::db::toVariant(*Decimal::parse("2,5")));
        ASSERT_TRUE(reg.salvar());
    }
    EXPECT_EQ(valor(t.dm.CONEX, "SELECT LIST(NOME_VDD) FROM VENDEDOR").toString(), "VENDEDOR");

    // deleting asks with an empty title, No keeps the row
    const int antes = reg.cds().recordCount();
    sim = false;
    qv::Messages::clearShown();
    EXPECT_FALSE(reg.excluir());
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.shown().at(0).title, QString());
    EXPECT_EQ(msgs.shown().at(0).text, kPerguntaExcluirFuncionario);
    EXPECT_EQ(reg.cds().recordCount(), antes);
    sim = true;
    EXPECT_TRUE(reg.excluir());
    EXPECT_EQ(reg.cds().recordCount(), antes - 1);
}
