// Deleting a service order, a service line and a product line on a real database: every
// money table, the stock and the available credit before and after for each payment of a
// concluded order; another sale under the same order number left alone; a failure forced
// at each step rolling everything back; the reversal's text and the log lines; the returns
// of an exchange with their credit; the exchange's records.
#include "loja_ordem.h"
#include "qv/customers/serviceorders/serviceorderdeletion.h"
#include "qv/customers/serviceorders/serviceordersave.h"
#include "qv/format.h"
#include "qv/sales/deletion/saledeletion.h"
#include "qv/sales/exchanges/trocas.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qv::customers::serviceorders;
using qv::Decimal;
using testes::LojaOrdem;

namespace {

const QDate kHoje = QDate::currentDate();
constexpr int kBota = 109;        // 50,00, stock 10
constexpr int kLongo = 3;         // a customer of 25 characters with a credit limit
constexpr int kKit = LojaOrdem::kKit, kCamisa = LojaOrdem::kCamisa, kParafuso = LojaOrdem::kParafuso,
              kPorca = LojaOrdem::kPorca, kFiltro = LojaOrdem::kFiltro, kMaria = LojaOrdem::kMaria;

struct Loja : LojaOrdem
{
    Loja()
    {
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_PRAZO_PROD, ESTOQ_PROD, USAR_PROD) "
           "VALUES (109, 'BOTA', 'PR', 50, 10, 'S')");
        ex("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, ATIVO_CLI, LIMITECRED_CLI, SALDO_CRED) "
           "VALUES (3, 'ANTONIO CARLOS DE SOUZA J', 'S', 1000, 800)");
    }
    void sql(const QString &s, const QVariantMap &p = {}) { con().exec(s, p); }

    // A stored order: `linhas` of (product, quantity, price, grid row), one service of 200,00.
    ServiceOrderDraft ordem(const QString &tipo, int cliente, std::vector<std::tuple<int, int, int, int>> linhas,
                            bool comServico = true)
    {
        ServiceOrderDraft o = ServiceOrderDraft::criar(numeroProposto(con()), kHoje, QTime(9, 0));
        o.registro.TIPO = tipo;
        o.registro.CODCLI_ORD = cliente;
        o.registro.ID_ORD = QStringLiteral("PLACA ABC1234");
        o.registro.NOMEPROD_ORD = QStringLiteral("MOTO HONDA");
        o.nomeCliente = cliente == 0 ? QStringLiteral("AVULSO") : um(QStringLiteral("SELECT NOME_CLI FROM CLIENTES WHERE COD_CLI = %1").arg(cliente));
        for (const auto &[cod, qt, vlr, gd] : linhas) {
            LinhaProdutoOrdem l;
            l.CODPROD_VD = cod;
            l.NOME_PROD_VD = um(QStringLiteral("SELECT NOME_PROD FROM PRODUTOS WHERE COD_PROD = %1").arg(cod));
            l.QT_VD = Decimal(qt);
            l.VLR_VD = Decimal(vlr);
            l.TOTAL_VD = Decimal(qt * vlr);
            l.GRADE_VD = gd;
            l.USA_COMPOS = cod == kKit ? QStringLiteral("S") : QString();
            o.produtos.push_back(l);
        }
        o.recalcularProdutos();
        if (comServico) {
            LinhaServicoOrdem s;
            s.COD_SERV = kRevisao;
            s.DESC_SERV = QStringLiteral("REVISÃO GERAL");
            s.QUT_SERV = Decimal(1);
            s.VALOR = s.TOTAL_SERV = Decimal(200);
            s.COD_TEC = kTecAna;
            s.INDICE_COMISS = Decimal(10);
            o.servicos.push_back(s);
            o.recalcularServicos();
        }
        ServiceOrderSave(con()).gravar(o);
        return o;
    }

    // What the payment wrote: the order concluded, its sale under its own number on `data`.
    void concluir(ServiceOrderDraft &o, const QDate &data, const QString &meio, int idCaixa = 0, double indice = 0,
                  double comissao = 0)
    {
        sql(QStringLiteral("UPDATE ORDEM_SERV SET CONCLUIDO = 'SIM', DATA_CON = :D WHERE AUTOCOD = :N"),
            {{"D", data}, {"N", o.registro.AUTOCOD}});
        sql(QStringLiteral("UPDATE VENDAS SET N_PED_VEN = :V, DATA_VEN = :D, MEIO_PAGTO_VEN = :M, TIPO_VEN = 'Prod/Serv', "
                           "VLR_TOTAL_VEN = :T, ID_CAIXA_VEN = :C, IND_DESC_VEN = :I, T_COMISSAO_VEN = :CO, "
                           "CODCLI_VEN = :CL WHERE AUTOCOD_VEN = :V"),
            {{"V", o.numeroVenda}, {"D", data}, {"M", meio}, {"T", o.totalGeral().toDouble()},
             {"C", idCaixa ? QVariant(idCaixa) : QVariant()}, {"I", indice}, {"CO", comissao},
             {"CL", o.registro.CODCLI_ORD}});
        o.registro.CONCLUIDO = o.concluidoArmazenado = kSim;
    }
    void caixa(int seq, const QDate &d, int ped, double v, const char *especie)
    {
        sql(QStringLiteral("INSERT INTO CAIXA (SEQ, DT_CAIXA, DT_MOV, DOC_ORIG, VALOR, TOTAL_PG, ESPECIE, CATEGORIA, TIPO, "
                           "DESCRICAO) VALUES (:S, :D, :D, :DOC, :V, :V, :E, 17, 'C', 'Venda')"),
            {{"S", seq}, {"D", d}, {"DOC", QString::number(ped)}, {"V", v}, {"E", QString::fromUtf8(especie)}});
    }
    void receber(int lanc, int venda, int cli, const char *parc, double v, bool paga = false)
    {
        sql(QStringLiteral("INSERT INTO RECEBER (LANC_REC, CODVENDA_REC, CODCLI_REC, N_PARC, VLR_REC, MEIO_PAGTO_REC, "
                           "DATAPAG_REC, TOTAL_REC) VALUES (:L, :V, :C, :N, :VL, 'Crediário', :DP, :TR)"),
            {{"L", lanc}, {"V", venda}, {"C", cli}, {"N", QString::fromLatin1(parc)}, {"VL", v},
             {"DP", paga ? QVariant(kHoje) : QVariant()}, {"TR", paga ? v : 0.0}});
    }
    void cartao(int id, int ped, const QDate &d)
    {
        sql(QStringLiteral("INSERT INTO CTL_CARTAO (AUTCOD_CCART, PED_VEND_CCART, EMISSAO_CCART, VALOR_CCART) VALUES (:I, :P, :D, 50)"),
            {{"I", id}, {"P", ped}, {"D", d}});
    }
    void cheque(int id, int ped, const QDate &d)
    {
        sql(QStringLiteral("INSERT INTO CHEQUES_PRE (AUTCOD_CHQ, PED_VEND_CHQ, EMISSAO_CHQ, VALOR_CHQ) VALUES (:I, :P, :D, 80)"),
            {{"I", id}, {"P", ped}, {"D", d}});
    }
    void pix(int id, int ped, const QDate &d)
    {
        sql(QStringLiteral("INSERT INTO PIX_TRANSF (COD_TRANSF, PED_VEND, DATA_TRANSF, VALOR, GEROU_VIA, TIPO) "
                           "VALUES (:I, :P, :D, 60, 'VD', 'PIX')"),
            {{"I", id}, {"P", ped}, {"D", d}});
    }
    // Another sale under the same order number on another day, with a row in every money table.
    void outraVendaMesmoPedido(int ped)
    {
        const QDate d = kHoje.addDays(-40);
        sql(QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, TIPO_VEN) VALUES (900, :P, :D, 'Produtos')"),
            {{"P", ped}, {"D", d}});
        caixa(900, d, ped, 10, "Dinheiro");
        cartao(900, ped, d);
        cheque(900, ped, d);
        pix(900, ped, d);
        receber(900, 900, kMaria, "1", 10);
    }
    QString outros()
    {
        return um(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM VENDAS WHERE AUTOCOD_VEN = 900) || (SELECT COUNT(*) FROM CAIXA WHERE SEQ = 900) || "
            "(SELECT COUNT(*) FROM CTL_CARTAO WHERE AUTCOD_CCART = 900) || (SELECT COUNT(*) FROM CHEQUES_PRE WHERE "
            "AUTCOD_CHQ = 900) || (SELECT COUNT(*) FROM PIX_TRANSF WHERE COD_TRANSF = 900) || (SELECT COUNT(*) FROM "
            "RECEBER WHERE LANC_REC = 900) FROM RDB$DATABASE"));
    }
    // Every table a deletion writes, as text.
    QStringList foto()
    {
        QStringList r = tudo();
        for (const char *c : {"SELECT * FROM CAIXA ORDER BY SEQ", "SELECT * FROM RECEBER ORDER BY LANC_REC",
                              "SELECT * FROM CTL_CARTAO ORDER BY AUTCOD_CCART", "SELECT * FROM CHEQUES_PRE ORDER BY AUTCOD_CHQ",
                              "SELECT * FROM PIX_TRANSF ORDER BY COD_TRANSF", "SELECT COD_CLI, SALDO_CRED FROM CLIENTES ORDER BY 1",
                              "SELECT * FROM ORDEM_CHECKLIST ORDER BY AUTOCOD", "SELECT * FROM VENDAS ORDER BY AUTOCOD_VEN"})
            r += rows(QString::fromLatin1(c));
        return r;
    }
    int contar(const QString &sql) { return um(sql).toInt(); }
};

ContextoExclusaoOrdem contexto(QStringList *log = nullptr)
{
    ContextoExclusaoOrdem c;
    c.codOperador = 1;
    if (log)
        c.registrar = [log](const QString &s) { *log << s; };
    return c;
}

} // namespace

// ---- the whole order ------------------------------------------------------------------------------------

TEST(ExclusaoOrdem, TipoEPagamentoEmCadaTabelaSoOsProprios)
{
    struct Caso
    {
        const char *nome;
        QString tipo, meio;
        int dias;                    // the sale's day: today less this
        bool recusada;
        QString saldoDepois;         // SALDO_CRED of the customer with a limit
    };
    const std::vector<Caso> casos = {
        {"dinheiro hoje", kTipoProdServ, QStringLiteral("Dinheiro"), 0, false, QStringLiteral("800.00")},
        {"dinheiro ontem", kTipoProdServ, QStringLiteral("Dinheiro"), 1, false, QStringLiteral("800.00")},
        {"crediário", kTipoProdServ, QStringLiteral("Crediário"), 0, false, QStringLiteral("1000.00")},
        {"parcela baixada", kTipoProdServ, QStringLiteral("Crediário"), 0, true, QStringLiteral("800.00")},
        {"cartão", kTipoProdServ, QStringLiteral("Cartão"), 0, false, QStringLiteral("800.00")},
        {"cheque", kTipoProdServ, QStringLiteral("Cheque"), 0, false, QStringLiteral("800.00")},
        {"pix", kTipoProdServ, QStringLiteral("PIX"), 0, false, QStringLiteral("800.00")},
        {"serviços em dinheiro", kTipoServicos, QStringLiteral("Dinheiro"), 0, false, QStringLiteral("800.00")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Loja l;
        const bool produtos = c.tipo == kTipoProdServ;
        std::vector<std::tuple<int, int, int, int>> linhas;
        if (produtos)
            linhas = {{kBota, 2, 50, 0}, {kKit, 1, 50, 0}, {kCamisa, 1, 30, 11}};
        ServiceOrderDraft o = l.ordem(c.tipo, kLongo, linhas);
        const int ped = o.numeroVenda;
        const QDate d = kHoje.addDays(-c.dias);
        const bool emCaixa = c.meio == QStringLiteral("Dinheiro") || c.meio == QStringLiteral("PIX");
        l.concluir(o, d, c.meio, emCaixa ? 500 : 0);
        if (emCaixa)
            l.caixa(500, d, ped, o.totalGeral().toDouble(), c.meio == QStringLiteral("PIX") ? "PIX" : "Dinheiro");
        if (c.meio == QStringLiteral("PIX"))
            l.pix(501, ped, d);
        if (c.meio == QStringLiteral("Cartão")) {
            l.cartao(501, ped, d);
            l.cartao(502, ped, d);
        }
        if (c.meio == QStringLiteral("Cheque"))
            l.cheque(501, ped, d);
        if (c.meio == QStringLiteral("Crediário")) {
            // the conclusion took 200,00 of the available credit (the down payment is not credit)
            l.receber(501, ped, kLongo, "ENT", 130, true);
            l.receber(502, ped, kLongo, "1", 100, c.recusada);
            l.receber(503, ped, kLongo, "2", 100);
        }
        l.sql(QStringLiteral("INSERT INTO ORDEM_CHECKLIST (AUTOCOD, COD_ORDEM_ITEM, NOME_ITEM) VALUES (1, :N, 'FAROL')"),
              {{"N", o.registro.AUTOCOD}});
        l.outraVendaMesmoPedido(ped);
        const QStringList antes = l.foto();
        const QStringList estoqueAntes{l.estoque(kBota), l.estoque(kParafuso), l.estoque(kPorca), l.grade(11)};

        QStringList log;
        const ResultadoExclusaoOrdem r = ServiceOrderDeletion(l.con(), contexto(&log)).excluirOrdem(o);
        EXPECT_EQ(l.outros(), QStringLiteral("111111"));
        if (c.recusada) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.recusada);
            EXPECT_EQ(r.mensagens, QStringList{qv::sales::deletion::kParcelasBaixadas});
            EXPECT_EQ(l.foto(), antes);
            EXPECT_TRUE(log.isEmpty());
            continue;
        }
        ASSERT_TRUE(r.ok) << r.mensagens.join('|').toStdString();
        EXPECT_EQ(r.mensagens, QStringList{kMsgOrdemExcluida});
        const QString n = QString::number(o.registro.AUTOCOD), v = QString::number(ped);
        EXPECT_EQ(l.contar("SELECT COUNT(*) FROM ORDEM_SERV WHERE AUTOCOD = " + n), 0);
        EXPECT_EQ(l.contar("SELECT COUNT(*) FROM SERVICO WHERE N_ORDSV = " + n), 0);
        EXPECT_EQ(l.contar("SELECT COUNT(*) FROM ORDEM_CHECKLIST WHERE COD_ORDEM_ITEM = " + n), 0);
        EXPECT_EQ(l.contar("SELECT COUNT(*) FROM VENDAS WHERE AUTOCOD_VEN = " + v), 0);
        EXPECT_EQ(l.contar("SELECT COUNT(*) FROM VENDAS_DET WHERE COD_VD = " + v), 0);
        EXPECT_EQ(l.contar("SELECT COUNT(*) FROM CTL_CARTAO WHERE AUTCOD_CCART <> 900"), 0);
        EXPECT_EQ(l.contar("SELECT COUNT(*) FROM CHEQUES_PRE WHERE AUTCOD_CHQ <> 900"), 0);
        EXPECT_EQ(l.contar("SELECT COUNT(*) FROM PIX_TRANSF WHERE COD_TRANSF <> 900"), 0);
        EXPECT_EQ(l.contar("SELECT COUNT(*) FROM RECEBER WHERE LANC_REC <> 900"), 0);
        EXPECT_EQ(l.um(QStringLiteral("SELECT SALDO_CRED FROM CLIENTES WHERE COD_CLI = 3")), c.saldoDepois);
        // cash of today deleted; of an earlier day kept and given back today
        EXPECT_EQ(l.contar("SELECT COUNT(*) FROM CAIXA WHERE SEQ = 500"), emCaixa && c.dias > 0 ? 1 : 0);
        EXPECT_EQ(l.rows(QStringLiteral("SELECT DT_CAIXA, VALOR, ESPECIE, CATEGORIA, COD_CLI FROM CAIXA WHERE TIPO = 'D'")),
                  emCaixa && c.dias > 0
                      ? QStringList{kHoje.toString("dd/MM/yyyy") + "|" + qv::formatFloat("0.00", o.totalGeral()).replace(',', '.')
                                    + "|Dinheiro|17|3"}
                      : QStringList{});
        // stock back for an order of products only
        const QStringList estoque{l.estoque(kBota), l.estoque(kParafuso), l.estoque(kPorca), l.grade(11)};
        EXPECT_EQ(estoque, produtos ? (QStringList{"10.00", "3.00", "100.00", "5.00"}) : estoqueAntes);
        EXPECT_EQ(log.size(), 2);
    }
}

TEST(ExclusaoOrdem, FalhaEmCadaPassoDesfazTudo)
{
    Loja l;
    ServiceOrderDraft o = l.ordem(kTipoProdServ, kLongo, {{kBota, 1, 50, 0}, {kKit, 1, 50, 0}, {kCamisa, 1, 30, 12}});
    const int ped = o.numeroVenda;
    const QDate ontem = kHoje.addDays(-1);
    l.concluir(o, ontem, QStringLiteral("Multiplos Pagto"), 500);
    l.caixa(500, ontem, ped, 100, "Dinheiro");
    l.cartao(501, ped, ontem);
    l.cheque(501, ped, ontem);
    l.pix(501, ped, ontem);
    l.receber(501, ped, kLongo, "1", 100);
    l.sql(QStringLiteral("INSERT INTO ORDEM_CHECKLIST (AUTOCOD, COD_ORDEM_ITEM, NOME_ITEM) VALUES (1, :N, 'FAROL')"),
          {{"N", o.registro.AUTOCOD}});
    const QStringList antes = l.foto();
    for (const char *p : {"estoque", "componentes", "cheques", "cartoes", "credito", "receber", "pix", "caixa", "venda",
                          "checklist", "servicos", "ordem"}) {
        SCOPED_TRACE(p);
        QStringList log;
        ContextoExclusaoOrdem c = contexto(&log);
        c.antesDoPasso = [p](const QString &passo) {
            if (passo == QLatin1String(p))
                throw std::runtime_error("falha forçada");
        };
        const ResultadoExclusaoOrdem r = ServiceOrderDeletion(l.con(), c).excluirOrdem(o);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.recusada);
        ASSERT_FALSE(r.mensagens.isEmpty());
        EXPECT_EQ(r.mensagens.last(), kMsgOrdemNaoExcluida);
        EXPECT_EQ(l.foto(), antes);
        EXPECT_TRUE(log.isEmpty());
    }
    // and then it goes through
    EXPECT_TRUE(ServiceOrderDeletion(l.con(), contexto()).excluirOrdem(o).ok);
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM ORDEM_SERV"), 0);
}

TEST(ExclusaoOrdem, EstornoComNomeLongoEAvulsoELinhasDoRegistro)
{
    struct Caso { int cliente; QString nome; };
    for (const Caso &c : {Caso{kLongo, QStringLiteral("ANTONIO CARLOS DE SOU")}, Caso{0, QStringLiteral("Venda Caixa Rápido")}}) {
        Loja l;
        ServiceOrderDraft o = l.ordem(kTipoProdServ, c.cliente, {{kBota, 1, 50, 0}});
        const QDate ontem = kHoje.addDays(-1);
        l.concluir(o, ontem, QStringLiteral("Dinheiro"), 500);
        l.caixa(500, ontem, o.numeroVenda, 250, "Dinheiro");
        QStringList log;
        ASSERT_TRUE(ServiceOrderDeletion(l.con(), contexto(&log)).excluirOrdem(o).ok);
        EXPECT_EQ(l.um(QStringLiteral("SELECT DESCRICAO FROM CAIXA WHERE TIPO = 'D'")),
                  QStringLiteral("DEVOLUÇÃO, Ref.:ped.:") + qv::formatCode(o.numeroVenda) + QStringLiteral(" - Cliente: ")
                      + c.nome.left(20));
        const QString n = qv::formatCode(o.registro.AUTOCOD);
        EXPECT_EQ(log, (QStringList{QStringLiteral("EXCLUÍRAM A ORDEM DE SERVIÇO Nº: ") + n
                                        + QStringLiteral("COM ID: PLACA ABC1234  DO CLIENTE: ") + o.nomeCliente,
                                    QStringLiteral("EFETUARAM A EXCLUSÃO DA ORDEM DE SERVIÇO: ") + n
                                        + QStringLiteral("  E o produto para conserto era:MOTO HONDA")}));
    }
}

TEST(ExclusaoOrdem, OrdemNaoConcluidaSoDeServicos)
{
    Loja l;
    ServiceOrderDraft o = l.ordem(kTipoServicos, kMaria, {});
    ASSERT_TRUE(ServiceOrderDeletion(l.con(), contexto()).excluirOrdem(o).ok);
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM ORDEM_SERV") + l.contar("SELECT COUNT(*) FROM SERVICO")
                  + l.contar("SELECT COUNT(*) FROM VENDAS"),
              0);
}

// ---- rights ----------------------------------------------------------------------------------------------

TEST(ExclusaoOrdem, Direitos)
{
    struct Caso { AlvoExclusao alvo; bool concluida; int trocar, vedit, aut; bool troca; QString recusa; };
    const Caso casos[] = {
        {AlvoExclusao::Ordem, true, 0, 1, 0, false, kMsgSemPermExcTrocar},
        {AlvoExclusao::Ordem, true, 1, 0, 0, false, {}},
        {AlvoExclusao::Ordem, true, 0, 0, 1, false, {}},
        {AlvoExclusao::Ordem, false, 1, 0, 0, false, kMsgSemPermExcVedit},
        {AlvoExclusao::Servico, false, 1, 0, 0, false, kMsgSemPermServicoEdicao},
        {AlvoExclusao::Servico, false, 0, 0, 1, false, {}},
        {AlvoExclusao::Produto, false, 0, 0, 0, true, {}},
        {AlvoExclusao::Produto, false, 0, 0, 0, false, kMsgSemPermExcVedit},
        {AlvoExclusao::Produto, true, 0, 1, 0, true, kMsgSemPermExcTrocar},
    };
    for (const Caso &c : casos) {
        const DecisaoExclusao d = decidirExclusao(c.alvo, c.concluida, PermissoesOrdem{0, c.trocar, c.vedit}, c.aut, c.troca);
        EXPECT_EQ(d.permitido, c.recusa.isEmpty());
        EXPECT_EQ(d.recusa, c.recusa);
    }
}

// ---- a service line ----------------------------------------------------------------------------------------

TEST(ExclusaoServico, GravadaComTotaisAUltimaZeraENaoGravadaNaoToca)
{
    Loja l;
    ServiceOrderDraft o = l.ordem(kTipoServicos, kMaria, {}, true);
    // a second stored line, with a discount of 10 %
    LinhaServicoOrdem s = o.servicos.front();
    s.AUTOCOD = 0;
    s.AT_SERV.clear();
    s.VALOR = s.TOTAL_SERV = Decimal(100);
    o.servicos.push_back(s);
    o.descServicos.percentualDigitado(QStringLiteral("10"));
    o.recalcularServicos();
    ServiceOrderSave(l.con()).gravar(o);
    const QString n = QString::number(o.registro.AUTOCOD);
    ASSERT_EQ(l.um("SELECT TOTAL_SERV FROM ORDEM_SERV WHERE AUTOCOD = " + n), QStringLiteral("270.00"));

    // a line typed and not saved: nothing written
    s.VALOR = s.TOTAL_SERV = Decimal(40);
    o.servicos.push_back(s);
    o.recalcularServicos();
    const QStringList antes = l.foto();
    QStringList log;
    ServiceOrderDeletion del(l.con(), contexto(&log));
    ASSERT_TRUE(del.excluirServico(o, 2).ok);
    EXPECT_EQ(l.foto(), antes);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(o.servicos.size(), 2u);

    // the first stored line: its row and the order's totals
    ASSERT_TRUE(del.excluirServico(o, 0).ok);
    EXPECT_EQ(o.descServicos.total, Decimal(90));
    EXPECT_EQ(l.um("SELECT COUNT(*) FROM SERVICO WHERE N_ORDSV = " + n), QStringLiteral("1"));
    EXPECT_EQ(l.um("SELECT TOTAL_SERV FROM ORDEM_SERV WHERE AUTOCOD = " + n), QStringLiteral("90.00"));
    // the last line: the total stored is 0, and the log names it
    ASSERT_TRUE(del.excluirServico(o, 0).ok);
    EXPECT_EQ(l.um("SELECT TOTAL_SERV FROM ORDEM_SERV WHERE AUTOCOD = " + n), QStringLiteral("0.00"));
    EXPECT_EQ(l.um("SELECT COUNT(*) FROM SERVICO WHERE N_ORDSV = " + n), QStringLiteral("0"));
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log.last(), QStringLiteral("EXCLUIRAM O SERVIÇO: 7  REVISÃO GERAL ORDEM Nº ") + qv::formatCode(o.registro.AUTOCOD));

    // a failure of the order's rewrite keeps the line too
    s.VALOR = s.TOTAL_SERV = Decimal(40);
    o.servicos.push_back(s);
    o.recalcularServicos();
    ServiceOrderSave(l.con()).gravar(o);
    const QStringList gravada = l.foto();
    ContextoExclusaoOrdem c = contexto();
    c.antesDoPasso = [](const QString &p) {
        if (p == QLatin1String("ordem"))
            throw std::runtime_error("falha forçada");
    };
    EXPECT_FALSE(ServiceOrderDeletion(l.con(), c).excluirServico(o, 0).ok);
    EXPECT_EQ(l.foto(), gravada);
    EXPECT_EQ(o.servicos.size(), 1u);
}

// ---- a product line ----------------------------------------------------------------------------------------

TEST(ExclusaoProduto, NaoGravadaSemComandoGravadaDevolveEstoqueETotais)
{
    Loja l;
    ServiceOrderDraft o = l.ordem(kTipoProdServ, kMaria, {{kBota, 2, 50, 0}, {kKit, 1, 50, 0}, {kCamisa, 2, 30, 11}});
    // one more typed, not saved
    LinhaProdutoOrdem nova = o.produtos.front();
    nova.AUTOCOD_VD = 0;
    nova.AT_ESTOQ.clear();
    o.produtos.push_back(nova);
    o.recalcularProdutos();
    const QStringList antes = l.foto();
    QStringList log;
    ServiceOrderDeletion del(l.con(), contexto(&log));
    ResultadoExclusaoProduto r = del.excluirProduto(o, 3, false);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.gravada);
    EXPECT_EQ(r.mensagens, QStringList{kMsgProdutoNaoGravadoExcluido});
    EXPECT_EQ(l.foto(), antes);
    EXPECT_EQ(o.descProdutos.total, Decimal(210));

    // stored: the kit and its parts, then the grid line (the last of the grid)
    ASSERT_EQ(l.estoque(kParafuso), QStringLiteral("1.00"));
    r = del.excluirProduto(o, 1, false);
    ASSERT_TRUE(r.ok) << r.mensagens.join('|').toStdString();
    EXPECT_EQ(r.mensagens, QStringList{kMsgProdutoExcluido});
    EXPECT_EQ((QStringList{l.estoque(kKit), l.estoque(kParafuso), l.estoque(kPorca)}),
              (QStringList{"10.00", "3.00", "100.00"}));
    r = del.excluirProduto(o, 1, false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(l.estoque(kCamisa), QStringLiteral("10.00"));
    EXPECT_EQ(l.grade(11), QStringLiteral("5.00"));
    EXPECT_EQ(o.produtos.size(), 1u);
    // the sale holds products and services after their discounts; the order its products
    const QString v = QString::number(o.numeroVenda);
    EXPECT_EQ(l.um("SELECT VLR_TOTAL_VEN, VLR_DES_VEN FROM VENDAS WHERE AUTOCOD_VEN = " + v), QStringLiteral("300.00|0.00"));
    EXPECT_EQ(l.um(QStringLiteral("SELECT TOTAL_PROD, TOTAL_SERV FROM ORDEM_SERV WHERE AUTOCOD = %1").arg(o.registro.AUTOCOD)),
              QStringLiteral("100.00|200.00"));
    EXPECT_EQ(l.um("SELECT COUNT(*) FROM VENDAS_DET WHERE COD_VD = " + v), QStringLiteral("1"));
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log.last(), QStringLiteral("EXCLUIRAM O PRODUTO: 102  CAMISA POLO DA ORDEM DE SERVIÇO Nº ")
                              + qv::formatCode(o.registro.AUTOCOD));
}

TEST(ExclusaoProduto, ComissaoDescontoEFalhaDesfazALinha)
{
    Loja l;
    ServiceOrderDraft o = l.ordem(kTipoProdServ, kMaria, {{kBota, 2, 50, 0}, {kFiltro, 1, 20, 0}}, false);
    o.descProdutos.percentualDigitado(QStringLiteral("10"));
    ServiceOrderSave(l.con()).gravar(o);
    // concluded with a commission of 6,00 on 108,00
    l.concluir(o, kHoje, QStringLiteral("Dinheiro"), 0, 10, 6);
    const QStringList antes = l.foto();
    ContextoExclusaoOrdem c = contexto();
    c.antesDoPasso = [](const QString &p) {
        if (p == QLatin1String("totais"))
            throw std::runtime_error("falha forçada");
    };
    ServiceOrderDraft copia = o;
    ResultadoExclusaoProduto r = ServiceOrderDeletion(l.con(), c).excluirProduto(copia, 1, false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagens, (QStringList{kMsgFalhaExcluirVendaDetalhe + "falha forçada", kMsgFalhaExcluirVenda}));
    EXPECT_EQ(l.foto(), antes);
    EXPECT_EQ(copia.produtos.size(), 2u);

    r = ServiceOrderDeletion(l.con(), contexto()).excluirProduto(o, 1, false);
    ASSERT_TRUE(r.ok);
    // 100,00 less 10 %: commission at the same rate (6 / 108), total with no services
    EXPECT_EQ(l.um(QStringLiteral("SELECT T_COMISSAO_VEN, VLR_DES_VEN, VLR_TOTAL_VEN, IND_DESC_VEN FROM VENDAS WHERE "
                                  "AUTOCOD_VEN = %1").arg(o.numeroVenda)),
              QStringLiteral("5.00|10.00|90.00|10.00"));
    // the last product line: a products total of 0 gives a rate of 0
    o.descProdutos.total = Decimal();
    r = ServiceOrderDeletion(l.con(), contexto()).excluirProduto(o, 0, false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(l.um(QStringLiteral("SELECT T_COMISSAO_VEN, VLR_TOTAL_VEN FROM VENDAS WHERE AUTOCOD_VEN = %1").arg(o.numeroVenda)),
              QStringLiteral("0.00|0.00"));
}

// ---- returns of an exchange ----------------------------------------------------------------------------------

TEST(TrocaOrdem, CreditoDaLinhaInteiraComDescontoEQuantidade)
{
    struct Caso { int qt; double indice; const char *desc; QString credito, entrada; };
    const Caso casos[] = {
        {1, 10, nullptr, QStringLiteral("45"), QStringLiteral("Cód.: 109 BOTA Descto: 10% Vlr.: R$ 45,00\r\n")},
        {3, 0, nullptr, QStringLiteral("150"), QStringLiteral("Cód.: 109 BOTA Descto: 0% Vlr.: R$ 150,00\r\n")},
        {2, 10, "12.5", QStringLiteral("87.5"), QStringLiteral("Cód.: 109 BOTA Descto: 10% Vlr.: R$ 87,50\r\n")},
    };
    for (const Caso &c : casos) {
        Loja l;
        ServiceOrderDraft o = l.ordem(kTipoProdServ, kMaria, {{kBota, c.qt, 50, 0}, {kFiltro, 1, 20, 0}}, false);
        l.concluir(o, kHoje, QStringLiteral("Dinheiro"), 0, c.indice);
        if (c.desc)
            l.sql(QStringLiteral("UPDATE VENDAS_DET SET DESC_VD = %1 WHERE CODPROD_VD = 109").arg(QString::fromLatin1(c.desc)));
        const QString totalAntes = l.um(QStringLiteral("SELECT VLR_TOTAL_VEN FROM VENDAS WHERE AUTOCOD_VEN = %1").arg(o.numeroVenda));
        const Decimal produtosAntes = o.descProdutos.total;
        const ResultadoExclusaoProduto r = ServiceOrderDeletion(l.con(), contexto()).excluirProduto(o, 0, true);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.credito, *Decimal::parse(c.credito));
        EXPECT_EQ(r.linhaTrocada, c.entrada);
        // every unit back; the products total stays what was paid
        EXPECT_EQ(l.estoque(kBota), QStringLiteral("10.00"));
        EXPECT_EQ(o.descProdutos.total, produtosAntes);
        EXPECT_EQ(l.um(QStringLiteral("SELECT VLR_TOTAL_VEN FROM VENDAS WHERE AUTOCOD_VEN = %1").arg(o.numeroVenda)), totalAntes);
    }
}

TEST(TrocaOrdem, RegistrosDaTroca)
{
    Loja l;
    // two workstations record their exchanges at once: each gets its own key
    qv::db::Connection outra = l.t.db.openConnection();
    qv::sales::exchanges::NovaTroca t;
    t.pedido = 42;
    t.dataTroca = kHoje;
    t.produtosTrocados = QStringLiteral("A");
    const int a = qv::sales::exchanges::registrarTroca(l.con(), t);
    t.produtosTrocados = QStringLiteral("B");
    const int b = qv::sales::exchanges::registrarTroca(outra, t);
    EXPECT_NE(a, b);
    EXPECT_EQ(l.um(QStringLiteral("SELECT PROD_TROCADO FROM TROCAS WHERE AUTCOD = %1").arg(b)), QStringLiteral("B"));

    // the included products at the order's products discount
    ServiceOrderDraft o = l.ordem(kTipoProdServ, kMaria, {{kBota, 2, 50, 0}, {kFiltro, 1, 20, 0}}, false);
    o.descProdutos.percentualDigitado(QStringLiteral("10"));
    const QString lista = produtosInclusos(o, o.produtos);
    EXPECT_EQ(lista, QStringLiteral("Cód.: 109 BOTA Descto: 10% Vlr.: R$ 45,00\r\nCód.: 101 FILTRO DE AR Descto: 10% Vlr.: R$ 18,00\r\n"));
    qv::db::runInTransaction(l.con(), [&](qv::db::Transaction &tr) { gravarProdutosInclusos(tr, a, lista); });
    EXPECT_EQ(l.um(QStringLiteral("SELECT PROD_INCLUSO FROM TROCAS WHERE AUTCOD = %1").arg(a)), lista);

    // the exchanged sale and its seller (only a seller of the VENDEDOR view)
    l.ex("INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, CARGO_VDD, LIMIT_DESC_VDD, COMIS_AV_VDD, COMIS_AP_VDD) "
         "VALUES (5, 'JOÃO VENDEDOR', 'VENDEDOR', 12, 3, 4)");
    l.ex("INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, CARGO_VDD) VALUES (6, 'PEDRO', 'CAIXA')");
    const auto v = lerVendedor(l.con(), 5);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->nome, QStringLiteral("JOÃO VENDEDOR"));
    EXPECT_EQ(v->limiteDesc, Decimal(12));
    EXPECT_EQ(v->comissaoAP, Decimal(4));
    EXPECT_FALSE(lerVendedor(l.con(), 6));
    EXPECT_FALSE(lerVendedor(l.con(), 0));
    l.concluir(o, kHoje.addDays(-3), QStringLiteral("Cartão"));
    l.sql(QStringLiteral("UPDATE VENDAS SET CODVENDOR_VEN = 5, FORM_PG_VEN = 'A PRAZO' WHERE AUTOCOD_VEN = %1").arg(o.numeroVenda));
    const auto venda = lerVendaDaTroca(l.con(), o.numeroVenda);
    ASSERT_TRUE(venda);
    EXPECT_EQ(venda->pedido, o.numeroVenda);
    EXPECT_EQ(venda->data, kHoje.addDays(-3));
    EXPECT_EQ(venda->cliente, kMaria);
    EXPECT_EQ(venda->vendedor, 5);
    EXPECT_EQ(venda->meioPagto, QStringLiteral("Cartão"));
    EXPECT_EQ(venda->formaPagto, QStringLiteral("A PRAZO"));
    EXPECT_EQ(venda->nomeCliente, QStringLiteral("MARIA DA SILVA"));
}
