// The bookings on a real database: every input of the sale row and of the lines as
// stored for a pre-sale, a transfer and a return; the point of sale's discount and
// surcharge; a loaded pre-sale booked again; the stock of a transfer (grid rows and
// components); a failing third line that leaves nothing; the identification answers.
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/messages.h"
#include "qv/mainwindow/estado.h"
#include "qv/operators/operatorsession.h"
#include "qv/sales/presales/registro.h"
#include "qv/sales/presales/reservas.h"
#include "qv/sales/testing/salesfixture.h"
#include "qv/schema/testdatabase.h"

#include <gtest/gtest.h>

using namespace qv::sales::presales;
using qv::Decimal;
using qv::sales::LinhaVenda;
using qv::sales::MestreVenda;
using qv::sales::testing::LojaTeste;

namespace {

Decimal dec(const char *s) { return *Decimal::parse(QString::fromLatin1(s)); }

struct Loja
{
    qv::schema::TestDatabase db;
    LojaTeste loja{db.connection()};
    const QDate hoje{2026, 12, 18};
    const QTime agora{10, 30, 15};

    PedidoReserva pedido(TipoReserva tipo, int numero, std::vector<LinhaVenda> linhas)
    {
        PedidoReserva p;
        p.tipo = tipo;
        p.mestre.AUTOCOD_VEN = numero;
        p.mestre.N_PED_VEN = 0;
        p.mestre.CODVENDOR_VEN = LojaTeste::kVendedor;
        p.mestre.CODCLI_VEN = LojaTeste::kCliLimite;
        p.mestre.MODO_VEN = QStringLiteral("ATA");
        p.linhas = std::move(linhas);
        Decimal soma;
        for (const LinhaVenda &l : p.linhas)
            soma += l.TOTAL_VD;
        p.total = soma;
        p.codOperador = 7;
        p.hoje = hoje;
        p.agora = agora;
        return p;
    }
    QVariantMap venda(int numero)
    {
        return loja.linhas(QStringLiteral("SELECT * FROM VENDAS WHERE AUTOCOD_VEN = :A"), {{QStringLiteral("A"), numero}})
            .value(0);
    }
    QList<QVariantMap> linhasDe(int numero)
    {
        return loja.linhas(QStringLiteral("SELECT * FROM VENDAS_DET WHERE COD_VD = :A ORDER BY AUTOCOD_VD"),
                           {{QStringLiteral("A"), numero}});
    }
};

QString txt(const QVariant &v) { return v.toString(); }
Decimal num(const QVariant &v) { return qv::db::toDecimal(v).roundedHalfEven(3); }

} // namespace

TEST(Reservas, AsEntradasDaVendaEDasLinhasComoGravadas)
{
    struct Caso
    {
        TipoReserva tipo;
        const char *status;
        int cliente;            // CODCLI_VEN stored
        const char *avulso;     // CLIENTE_AVULSO_VEN
        const char *entrega;    // END_ENTREGA_VEN
        const char *modo;       // MODO_VEN
    };
    const Caso casos[] = {
        {TipoReserva::PreVenda, "PRE-VENDA", LojaTeste::kCliLimite, "PRE-VENDA", "CLIENTE PRE-VENDA", "ATA"},
        {TipoReserva::Transferencia, "TRANSF", LojaTeste::kCliSemLimite, "", "", "ND"},
        {TipoReserva::Devolucao, "DEVOL", LojaTeste::kCliPouco, "", "", "ND"},
    };
    int numero = 100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.status);
        Loja l;
        auto p = l.pedido(c.tipo, ++numero, {l.loja.linha(LojaTeste::kProdSimples, 2), l.loja.linha(LojaTeste::kProdGrade, 1, LojaTeste::kGradeM)});
        p.codDestino = c.cliente;
        p.percentual = dec("12.5");
        p.desconto = dec("7.5");
        p.total = dec("52.5");
        const ResultadoReserva r = reservar(l.db.connection(), p);
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        EXPECT_EQ(r.numero, numero);
        const QVariantMap v = l.venda(numero);
        // the 27 inputs of the sale row
        EXPECT_EQ(v.value("N_PED_VEN").toInt(), 0);
        EXPECT_EQ(v.value("N_NF_VEN").toInt(), 0);
        EXPECT_EQ(v.value("DATA_VEN").toDate(), l.hoje);
        EXPECT_EQ(v.value("CODVENDOR_VEN").toInt(), LojaTeste::kVendedor);
        EXPECT_EQ(txt(v.value("TIPO_VEN")), "Produtos");
        EXPECT_EQ(v.value("CODCLI_VEN").toInt(), c.cliente);
        EXPECT_EQ(txt(v.value("FORM_PG_VEN")), "");
        EXPECT_EQ(txt(v.value("MEIO_PAGTO_VEN")), c.status);
        EXPECT_EQ(txt(v.value("N_PAR_VEN")), "");
        EXPECT_EQ(num(v.value("VLR_ENT_VEN")), Decimal());
        EXPECT_EQ(v.value("ID_CAIXA_VEN").toInt(), 0);
        EXPECT_EQ(num(v.value("IND_DESC_VEN")), dec("12.5"));
        EXPECT_EQ(num(v.value("VLR_DES_VEN")), dec("7.5"));
        EXPECT_EQ(num(v.value("VLR_TOTAL_VEN")), dec("52.5"));
        EXPECT_EQ(num(v.value("T_COMISSAO_VEN")), Decimal());
        EXPECT_EQ(num(v.value("TOTAL_SERV")), Decimal());
        EXPECT_EQ(v.value("COD_OPER_VEN").toInt(), 7);
        EXPECT_EQ(txt(v.value("CLIENTE_AVULSO_VEN")), c.avulso);
        EXPECT_EQ(txt(v.value("END_ENTREGA_VEN")), c.entrega);
        EXPECT_EQ(txt(v.value("OBS_VEN")), "");
        EXPECT_EQ(txt(v.value("MODO_VEN")), c.modo);
        EXPECT_EQ(txt(v.value("STATUS_VEN")), c.status);
        EXPECT_EQ(txt(v.value("FINANCEIRA")), "");
        EXPECT_EQ(num(v.value("VLR_DESC_VEN_SERV")), Decimal());
        EXPECT_EQ(num(v.value("IND_DESC_VEN_SERV")), Decimal());
        EXPECT_EQ(v.value("HORA_VEN").toTime(), l.agora);
        // the 18 inputs of each line
        const auto ls = l.linhasDe(numero);
        ASSERT_EQ(ls.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QVariantMap &d = ls[i];
            EXPECT_EQ(d.value("AUTOCOD_VD").toLongLong(), r.linhas[i].AUTOCOD_VD);
            EXPECT_NE(r.linhas[i].AUTOCOD_VD, 0);
            EXPECT_EQ(d.value("CODPROD_VD").toInt(), i == 0 ? LojaTeste::kProdSimples : LojaTeste::kProdGrade);
            EXPECT_EQ(num(d.value("QT_VD")), Decimal(i == 0 ? 2 : 1));
            EXPECT_EQ(num(d.value("VLR_VD")), Decimal(i == 0 ? 10 : 20));
            EXPECT_EQ(num(d.value("TOTAL_VD")), Decimal(20));
            EXPECT_EQ(txt(d.value("AT_ESTOQ")), "S");
            EXPECT_TRUE(d.value("N_ORDS").isNull());
            EXPECT_EQ(d.value("DATA_VD").toDate(), l.hoje);
            EXPECT_EQ(d.value("HORA_VD").toTime(), l.agora);
            EXPECT_EQ(num(d.value("DESC_VD")), Decimal());
            EXPECT_EQ(d.value("CODVENDEDOR_VD").toInt(), 0);
            EXPECT_EQ(num(d.value("COMISSAO_VD")), Decimal());
            EXPECT_EQ(d.value("GRADE_VD").toInt(), i == 0 ? 0 : LojaTeste::kGradeM);
            EXPECT_EQ(txt(d.value("DESCR_GRADE")), i == 0 ? "" : "M");
            EXPECT_EQ(txt(d.value("CODBARRA_VD")), i == 0 ? "7890000000011" : "");
            EXPECT_TRUE(d.value("NUM_CONTROLE_ROT").isNull());
        }
        // a pre-sale moves no stock; the outputs take the goods
        const bool preVenda = c.tipo == TipoReserva::PreVenda;
        EXPECT_EQ(l.loja.estoque(LojaTeste::kProdSimples), Decimal(preVenda ? 100 : 98));
        EXPECT_EQ(l.loja.estoqueGrade(LojaTeste::kGradeM), Decimal(preVenda ? 10 : 9));
    }
}

TEST(Reservas, DescontoEAcrescimoDoPdv)
{
    struct Caso { const char *nome; Decimal desconto; Decimal total; };
    const Caso casos[] = {{"desconto de 10%", Decimal(10), Decimal(90)}, {"acréscimo de 10%", Decimal(-10), Decimal(110)}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Loja l;
        auto p = l.pedido(TipoReserva::PreVenda, 200, {l.loja.linha(LojaTeste::kProdSimples, 10)});
        p.percentual = c.desconto;          // 10 % of 100,00, signed like the amount
        p.desconto = c.desconto;
        p.total = totalPreVendaPdv(Decimal(100), c.desconto);
        EXPECT_EQ(p.total, c.total);
        const auto r = reservar(l.db.connection(), p);
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        EXPECT_EQ(r.total, c.total);
        const auto v = l.venda(200);
        EXPECT_EQ(num(v.value("VLR_TOTAL_VEN")), c.total);
        EXPECT_EQ(num(v.value("VLR_DES_VEN")), c.desconto);
        EXPECT_EQ(num(v.value("IND_DESC_VEN")), c.desconto);
    }
}

TEST(Reservas, PreVendaCarregadaGravadaDeNovoMantemChavesEPerdeLinhasRemovidas)
{
    Loja l;
    auto p = l.pedido(TipoReserva::PreVenda, 300, {l.loja.linha(LojaTeste::kProdSimples, 1), l.loja.linha(LojaTeste::kProdBarato, 3),
                                                   l.loja.linha(LojaTeste::kParteA, 1)});
    const auto r1 = reservar(l.db.connection(), p);
    ASSERT_TRUE(r1.ok) << r1.mensagem.toStdString();

    // loaded: the keys come back; the second line removed, a new one added
    auto p2 = l.pedido(TipoReserva::PreVenda, 300, {r1.linhas[0], r1.linhas[2], l.loja.linha(LojaTeste::kParteB, 4)});
    p2.statusCarregado = kStatusPreVenda;
    const auto r2 = reservar(l.db.connection(), p2);
    ASSERT_TRUE(r2.ok) << r2.mensagem.toStdString();
    EXPECT_EQ(l.loja.contar(QStringLiteral("VENDAS")), 1);
    const auto ls = l.linhasDe(300);
    ASSERT_EQ(ls.size(), 3);
    EXPECT_EQ(ls[0].value("AUTOCOD_VD").toLongLong(), r1.linhas[0].AUTOCOD_VD);
    EXPECT_EQ(ls[1].value("AUTOCOD_VD").toLongLong(), r1.linhas[2].AUTOCOD_VD);
    EXPECT_GT(ls[2].value("AUTOCOD_VD").toLongLong(), r1.linhas[2].AUTOCOD_VD);
    EXPECT_EQ(ls[2].value("CODPROD_VD").toInt(), LojaTeste::kParteB);

    // concluded meanwhile on another workstation: not written over
    l.db.connection().exec(QStringLiteral("UPDATE VENDAS SET STATUS_VEN = '' WHERE AUTOCOD_VEN = 300"));
    const auto r3 = reservar(l.db.connection(), p2);
    EXPECT_FALSE(r3.ok);
    EXPECT_EQ(r3.mensagem, kMsgPreVendaNaoDisponivel);
}

TEST(Reservas, TransferenciaBaixaGradeEComponentes)
{
    Loja l;
    // a product made of 4 units of one component
    l.db.connection().exec(QStringLiteral(
        "INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, ESTOQ_PROD, USA_COMPOSI_PROD, USAR_PROD) "
        "VALUES (20, 'CAIXA COM 4', 'CX', 40, 50, 'S', 'S')"));
    l.db.connection().exec(QStringLiteral(
        "INSERT INTO COMPOSI (AUTCOD_COMP, CODPROD_COMP, COD_PROD_INC, QT_COMP) VALUES (20, 20, 4, 4)"));
    auto p = l.pedido(TipoReserva::Transferencia, 400, {l.loja.linha(LojaTeste::kProdGrade, 3, LojaTeste::kGradeP),
                                                        l.loja.linha(20, 2)});
    p.codDestino = LojaTeste::kCliSemLimite;
    const auto r = reservar(l.db.connection(), p);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(l.loja.estoque(LojaTeste::kProdGrade), Decimal(97));
    EXPECT_EQ(l.loja.estoqueGrade(LojaTeste::kGradeP), Decimal(7));
    EXPECT_EQ(l.loja.estoqueGrade(LojaTeste::kGradeM), Decimal(10));
    EXPECT_EQ(l.loja.estoque(20), Decimal(48));
    EXPECT_EQ(l.loja.estoque(LojaTeste::kParteA), Decimal(92));

    // without a destination nothing is written
    auto sem = l.pedido(TipoReserva::Devolucao, 401, {l.loja.linha(LojaTeste::kProdSimples, 1)});
    const auto r2 = reservar(l.db.connection(), sem);
    EXPECT_FALSE(r2.ok);
    EXPECT_EQ(r2.mensagem, kMsgSemDestino);
    EXPECT_TRUE(l.venda(401).isEmpty());
}

TEST(Reservas, FalhaNaTerceiraLinhaNaoDeixaNada)
{
    for (TipoReserva tipo : {TipoReserva::PreVenda, TipoReserva::Transferencia}) {
        Loja l;
        l.db.connection().exec(QStringLiteral("CREATE EXCEPTION E_LINHA_RECUSADA 'linha recusada pelo teste'"));
        l.db.connection().exec(QStringLiteral(
            "CREATE TRIGGER T_RECUSA FOR VENDAS_DET BEFORE INSERT AS BEGIN "
            "IF (NEW.CODPROD_VD = 6) THEN EXCEPTION E_LINHA_RECUSADA; END"));
        auto p = l.pedido(tipo, 500, {l.loja.linha(LojaTeste::kProdSimples, 1), l.loja.linha(LojaTeste::kParteA, 1),
                                      l.loja.linha(LojaTeste::kProdBarato, 1)});
        p.codDestino = LojaTeste::kCliSemLimite;
        const auto r = reservar(l.db.connection(), p);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.mensagem.startsWith(kMsgFalhaDetalhe)) << r.mensagem.toStdString();
        EXPECT_TRUE(r.mensagem.contains(QStringLiteral("linha recusada pelo teste")));
        EXPECT_EQ(l.loja.contar(QStringLiteral("VENDAS")), 0);
        EXPECT_EQ(l.loja.contar(QStringLiteral("VENDAS_DET")), 0);
        EXPECT_EQ(l.loja.estoque(LojaTeste::kProdSimples), Decimal(100));
    }
}

TEST(Reservas, Identificacao)
{
    struct Caso { const char *resposta; std::optional<QString> esperado; };
    const Caso casos[] = {{"", std::nullopt}, {"   ", std::nullopt}, {"0", QStringLiteral("PRE-VENDA")},
                          {" MARIA DAS DORES ", QStringLiteral("MARIA DAS DORES")}};
    for (const Caso &c : casos)
        EXPECT_EQ(identificacaoDe(QString::fromLatin1(c.resposta)), c.esperado) << c.resposta;
    EXPECT_EQ(identificacaoDe(QString(70, QLatin1Char('X')))->size(), 60);

    // with pre-sales as consignments the question is asked; an empty or cancelled answer is refused
    qv::operators::OperatorSession s;
    qv::mainwindow::EstadoForm1 estado(s);
    EXPECT_EQ(pedirIdentificacao(estado, nullptr), kStatusPreVenda);   // CfgPreConsig 0: no question
    estado.cfg.CfgPreConsig = 1;
    struct Resposta { bool ok; const char *texto; std::optional<QString> esperado; };
    for (const Resposta &r : {Resposta{true, "", std::nullopt}, Resposta{false, "JOSÉ", std::nullopt},
                              Resposta{true, "0", QStringLiteral("PRE-VENDA")}, Resposta{true, "JOSÉ", QStringLiteral("JOSÉ")}}) {
        qv::ScriptedMessages msgs;
        QString pergunta;
        perguntarIdentificacao() = [&](const QString &, const QString &q, QString *resp) {
            pergunta = q;
            *resp = QString::fromUtf8(r.texto);
            return r.ok;
        };
        EXPECT_EQ(pedirIdentificacao(estado, nullptr), r.esperado);
        EXPECT_EQ(pergunta, kPerguntaIdentificacao);
        EXPECT_EQ(msgs.last(), r.esperado ? QString() : kMsgIdentificacaoVazia);
    }
    perguntarIdentificacao() = {};
}
