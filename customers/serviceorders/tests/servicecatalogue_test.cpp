// The service catalogue, the picker's search, the order locator's criteria and the payment
// checks of a service order, on a real database.
#include "loja_ordem.h"
#include "qv/customers/serviceorders/orderpayment.h"
#include "qv/customers/serviceorders/servicecatalogue.h"
#include "qv/customers/serviceorders/serviceentry.h"
#include "qv/customers/serviceorders/serviceordersave.h"
#include "qv/db/clientdataset.h"
#include "qv/messages.h"

#include <gtest/gtest.h>

using namespace qv::customers::serviceorders;
using qv::Decimal;
using testes::LojaOrdem;

TEST(CatalogoServicos, ValorZeroRecusadoNegativoAceitoECodigoNovo)
{
    LojaOrdem l;
    ServiceCatalogue c(l.con());
    bool sim = true;
    qv::ScriptedMessages m([&sim](const qv::MessageRecord &) { return sim ? qv::MsgAnswer::Yes : qv::MsgAnswer::No; });
    c.novo();
    c.cds().setValue(QStringLiteral("DESC_SERV"), QStringLiteral("TROCA DE ÓLEO"));
    c.cds().setValue(QStringLiteral("VALOR"), 0);
    EXPECT_EQ(c.salvar(nullptr), ServiceCatalogue::Gravacao::ValorZero);
    EXPECT_EQ(m.last(), kMsgValorPadrao);
    EXPECT_TRUE(c.cds().isEditing());
    c.cds().setValue(QStringLiteral("VALOR"), -5);
    EXPECT_EQ(c.salvar(nullptr), ServiceCatalogue::Gravacao::Gravada);
    EXPECT_EQ(m.last(), kMsgServicoGravado);
    // the new row read back, its code from the database on show
    EXPECT_EQ(c.cds().value(QStringLiteral("DESC_SERV")).toString(), QStringLiteral("TROCA DE ÓLEO"));
    const int codigo = c.cds().value(QStringLiteral("AUTOCOD")).toInt();
    EXPECT_GT(codigo, 0);
    EXPECT_EQ(l.um(QStringLiteral("SELECT VALOR FROM CAD_SERVICO WHERE AUTOCOD = %1").arg(codigo)), QStringLiteral("-5.00"));

    // cancel undoes a change; delete answered No, then Yes
    c.cds().edit();
    c.cds().setValue(QStringLiteral("DESC_SERV"), QStringLiteral("OUTRO"));
    c.cancelar();
    EXPECT_EQ(c.cds().value(QStringLiteral("DESC_SERV")).toString(), QStringLiteral("TROCA DE ÓLEO"));
    sim = false;
    EXPECT_FALSE(c.excluir(nullptr));
    EXPECT_EQ(m.last(), kMsgTentativaCancelada);
    sim = true;
    ASSERT_TRUE(c.posicionar(codigo));
    EXPECT_TRUE(c.excluir(nullptr));
    EXPECT_EQ(m.last(), kMsgServicoExcluido);
    EXPECT_EQ(l.um(QStringLiteral("SELECT COUNT(*) FROM CAD_SERVICO WHERE AUTOCOD = %1").arg(codigo)), QStringLiteral("0"));
}

TEST(CatalogoServicos, PesquisaPeloInicio)
{
    LojaOrdem l;
    l.ex("INSERT INTO CAD_SERVICO (AUTOCOD, DESC_SERV, VALOR) VALUES (9, 'REVESTIMENTO', 50)");
    auto descr = [&](const QString &t) {
        QStringList r;
        for (const auto &x : pesquisarServicos(l.con(), t))
            r << x.value(QStringLiteral("DESC_SERV")).toString();
        return r;
    };
    EXPECT_EQ(descr(QStringLiteral("rev")), (QStringList{"REVESTIMENTO", "REVISÃO GERAL"}));
    EXPECT_EQ(descr(QStringLiteral("REVI")), QStringList{"REVISÃO GERAL"});
    EXPECT_EQ(descr(QString()).size(), 3);
    EXPECT_TRUE(descr(QStringLiteral("X")).isEmpty());
}

TEST(LocalizadorOrdens, CriteriosEmTabela)
{
    LojaOrdem l;
    l.ex("INSERT INTO ORDEM_SERV (AUTOCOD, CODCLI_ORD, DATA_ABR, CONCLUIDO, ID_ORD) "
         "VALUES (10, 1, '2026-12-01', 'NÃO', 'PLACA ABC1234')");
    l.ex("INSERT INTO ORDEM_SERV (AUTOCOD, CODCLI_ORD, DATA_ABR, CONCLUIDO, ID_ORD) "
         "VALUES (11, 1, '2026-12-02', 'SIM', 'SERIE 77')");
    l.ex("INSERT INTO ORDEM_SERV (AUTOCOD, CODCLI_ORD, DATA_ABR, CONCLUIDO, CLIENTE_AVULSO_ORD) "
         "VALUES (12, 0, '2026-12-02', 'NÃO', 'MARIANA AVULSA')");
    struct Caso { Criterio c; const char *texto; QDate data; QStringList ordens; QString recusa; bool falha; };
    const QDate d2(2026, 12, 2);
    const Caso casos[] = {
        {Criterio::Numero, "11", {}, {"11"}, {}, false},
        {Criterio::Numero, "12a", {}, {}, {}, true},
        {Criterio::Numero, " ", {}, {}, kMsgInformeDadosPesquisa, false},
        {Criterio::NomeCliente, "maria", {}, {"10", "11"}, {}, false},          // the walk-in never matches
        {Criterio::NomeCliente, "", {}, {}, kMsgInformeDadosPesquisa, false},
        {Criterio::CodCliente, "1", {}, {"10", "11"}, {}, false},
        {Criterio::CodCliente, "", {}, {}, kMsgInformeDadosPesquisa, false},
        {Criterio::Id, "placa", {}, {"10"}, {}, false},
        {Criterio::Id, "", {}, {"10", "11", "12"}, {}, false},
        {Criterio::DataAbertura, "", d2, {"11", "12"}, {}, false},
        {Criterio::NomeAvulso, "mari", {}, {"12"}, {}, false},
        {Criterio::NomeAvulso, "", {}, {"10", "11", "12"}, {}, false},
        {Criterio::Abertas, "", {}, {"10", "12"}, {}, false},
        {Criterio::Concluidas, "", {}, {"11"}, {}, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(criterios()[int(c.c)].toStdString() + " " + c.texto);
        const Localizacao r = localizarOrdens(l.con(), c.c, QString::fromUtf8(c.texto), c.data);
        QStringList n;
        for (const auto &x : r.linhas)
            n << x.value(QStringLiteral("AUTOCOD")).toString();
        EXPECT_EQ(n, c.ordens);
        EXPECT_EQ(r.recusa, c.recusa);
        EXPECT_EQ(!r.falha.isEmpty(), c.falha);
    }
    const auto r = localizarOrdens(l.con(), Criterio::Numero, QStringLiteral("12"), {});
    ASSERT_EQ(r.linhas.size(), 1);
    EXPECT_EQ(r.linhas[0].value(QStringLiteral("NOME_CLIENTE")).toString(), QStringLiteral("MARIANA AVULSA"));
    EXPECT_EQ(localizarOrdens(l.con(), Criterio::Numero, QStringLiteral("12a"), {}).falha,
              QStringLiteral("'12a' não é um número inteiro válido."));
}

TEST(PagamentoOrdem, ConferenciasEmOrdem)
{
    const QDate hoje(2026, 12, 18);
    struct Caso { QString concluido; QDate data; int forma; const char *desc; int limite, autorizado; int garantia;
                  QString texto; CampoPagamento campo; };
    const Caso casos[] = {
        {kNao, hoje, 0, "0", 10, 0, 0, kMsgInformeConcluido, CampoPagamento::Concluido},
        {kSim, {}, 0, "0", 10, 0, 0, kMsgInformeData, CampoPagamento::Data},
        {kSim, hoje, -1, "0", 10, 0, 0, kMsgInformeMeio, CampoPagamento::Pagamento},
        {kSim, hoje, 0, "12", 10, 0, 0, msgDescontoAcimaDoLimite(QStringLiteral("12")), CampoPagamento::Desconto},
        {kSim, hoje, 0, "12", 10, 15, 0, {}, {}},
        {kSim, hoje, 0, "10", 10, 0, 220, {}, {}},
        {kSim, hoje, 0, "10", 10, 0, 221, kMsgGarantiaLonga, CampoPagamento::Garantia},
    };
    for (const auto &c : casos) {
        PedidoPagamento p{c.concluido, c.data, c.forma, QString::fromLatin1(c.desc), Decimal(c.limite), Decimal(c.autorizado),
                          QString(c.garantia, QLatin1Char('G'))};
        const auto r = conferirPagamento(p);
        EXPECT_EQ(r ? r->texto : QString(), c.texto);
        if (r) {
            EXPECT_EQ(r->campo, c.campo);
            EXPECT_EQ(!r->caixaAntes.isEmpty(), c.campo == CampoPagamento::Data);
        }
    }
}

TEST(PagamentoOrdem, SituacaoDaVendaELinhasDoRecibo)
{
    LojaOrdem l;
    l.ex("UPDATE CLIENTES SET END_CLI = 'RUA A', NUM_CLI = '10', COMPL_CLI = 'FUNDOS', BAIRRO_CLI = 'CENTRO', "
         "CIDADE_CLI = 'SÃO PAULO', ESTADO_CLI = 'SP', FONE2_CLI = '9999-0000', LIMITECRED_CLI = 500 WHERE COD_CLI = 1");
    l.ex("INSERT INTO VENDAS (AUTOCOD_VEN, CODCLI_VEN, VLR_TOTAL_VEN, MEIO_PAGTO_VEN) VALUES (50, 1, 120, 'Dinheiro')");
    l.ex("INSERT INTO VENDAS (AUTOCOD_VEN, CODCLI_VEN) VALUES (51, 2)");
    const SituacaoVenda paga = lerSituacaoVenda(l.con(), 50, 1);
    EXPECT_TRUE(paga.pago());
    EXPECT_EQ(paga.meioPagto, QStringLiteral("Dinheiro"));
    EXPECT_EQ(paga.clienteSemLimite, 0);
    EXPECT_EQ(paga.cliEndereco, QStringLiteral("RUA A, 10 - FUNDOS"));
    EXPECT_EQ(paga.cliBairro, QStringLiteral("Bairro: CENTRO"));
    EXPECT_EQ(paga.cliCidade, QStringLiteral("Cidade: SÃO PAULO-SP"));
    EXPECT_EQ(paga.cliContato, QStringLiteral("Contato: 3333-4444 - 9999-0000"));
    const SituacaoVenda aPagar = lerSituacaoVenda(l.con(), 51, 2);
    EXPECT_FALSE(aPagar.pago());
    EXPECT_EQ(aPagar.clienteSemLimite, 1);
    const SituacaoVenda semVenda = lerSituacaoVenda(l.con(), 0, 1);
    EXPECT_FALSE(semVenda.temVenda);
    EXPECT_TRUE(semVenda.cliEndereco.isEmpty());

    ServiceOrderDraft o;
    EXPECT_EQ(tipoVendaDaOrdem(o), QStringLiteral("Serviços"));
    o.produtos.push_back({});
    EXPECT_EQ(tipoVendaDaOrdem(o), QStringLiteral("Prod/Serv"));
}
