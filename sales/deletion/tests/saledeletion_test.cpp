// Deleting a line or the whole of a stored sale on a real database: every money table
// before and after for each payment form on the sale's day and on an earlier day, with
// rows of other sales under the same order number left alone; the refusals; the worked
// cases (a line's stock and credit, revolving credit, composed products, service orders,
// the last line); a failure at each step rolling everything back; a stored pre-sale's line.
#include "qv/datamodule/testing.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/sales/deletion/saledeletion.h"
#include "qv/sales/testing/salesfixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace qv::sales::deletion;
using qv::Decimal;
using qv::sales::testing::LojaTeste;

namespace {

const QDate kHoje(2025, 6, 20);
const QDate kAntes(2025, 6, 2);

struct Banco
{
    Banco() : loja(con()) {}
    qv::db::Connection &con() { return t.dm.CONEX; }
    void sql(const QString &s, const QVariantMap &p = {}) { con().exec(s, p); }
    QVariant valor(const QString &s, const QVariantMap &p = {})
    {
        qv::db::Transaction tr(con(), qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, s, p);
    }
    int contar(const QString &s, const QVariantMap &p = {}) { return valor(s, p).toInt(); }

    void venda(int id, int ped, const QDate &d, const char *meio, int cli, double total, double entrada = 0,
               int caixa = 0, const char *tipo = "Produtos", const char *status = "", double ind = 0)
    {
        sql(QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, MEIO_PAGTO_VEN, FORM_PG_VEN, CODCLI_VEN, "
                           "VLR_TOTAL_VEN, VLR_ENT_VEN, ID_CAIXA_VEN, TIPO_VEN, STATUS_VEN, IND_DESC_VEN, VLR_DES_VEN) "
                           "VALUES (:A, :P, :D, :M, 'A VISTA', :C, :T, :E, :X, :TI, :S, :I, 0)"),
            {{"A", id}, {"P", ped}, {"D", d}, {"M", QString::fromUtf8(meio)}, {"C", cli ? QVariant(cli) : QVariant()},
             {"T", total}, {"E", entrada}, {"X", caixa ? QVariant(caixa) : QVariant()}, {"TI", QString::fromUtf8(tipo)},
             {"S", QString::fromUtf8(status)}, {"I", ind}});
    }
    void linha(int id, int venda, int prod, double qt, double vlr, double desc = 0, int grade = 0,
               const char *compos = "", int rot = 0)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, DESC_VD, "
                           "GRADE_VD, USA_COMPOS, NUM_CONTROLE_ROT) VALUES (:I, :V, :P, :Q, :VL, :T, :DE, :G, :U, :R)"),
            {{"I", id}, {"V", venda}, {"P", prod}, {"Q", qt}, {"VL", vlr}, {"T", qt * vlr}, {"DE", desc},
             {"G", grade ? QVariant(grade) : QVariant()}, {"U", QString::fromLatin1(compos)},
             {"R", rot ? QVariant(rot) : QVariant()}});
    }
    void caixa(int seq, const QDate &d, int ped, double v, const char *especie, const char *descr, const char *tipo = "C")
    {
        sql(QStringLiteral("INSERT INTO CAIXA (SEQ, DT_CAIXA, DT_MOV, DOC_ORIG, VALOR, TOTAL_PG, ESPECIE, CATEGORIA, TIPO, "
                           "DESCRICAO) VALUES (:S, :D, :D, :DOC, :V, :V, :E, 17, :T, :DE)"),
            {{"S", seq}, {"D", d}, {"DOC", QString::number(ped)}, {"V", v}, {"E", QString::fromUtf8(especie)},
             {"T", QString::fromLatin1(tipo)}, {"DE", QString::fromUtf8(descr)}});
    }
    void pix(int id, int ped, const QDate &d, double v, const char *via = "VD")
    {
        sql(QStringLiteral("INSERT INTO PIX_TRANSF (COD_TRANSF, PED_VEND, DATA_TRANSF, VALOR, GEROU_VIA, TIPO) "
                           "VALUES (:I, :P, :D, :V, :G, 'PIX')"),
            {{"I", id}, {"P", ped}, {"D", d}, {"V", v}, {"G", QString::fromLatin1(via)}});
    }
    void receber(int lanc, int venda, int ped, int cli, const char *parc, double v, const char *meio,
                 const QDate &pago = {}, const char *rot = nullptr)
    {
        sql(QStringLiteral("INSERT INTO RECEBER (LANC_REC, CODVENDA_REC, CODPED_REC, CODCLI_REC, N_PARC, VLR_REC, "
                           "MEIO_PAGTO_REC, DATAPAG_REC, TOTAL_REC, STATUS_ROT) VALUES (:L, :V, :P, :C, :N, :VL, :M, :DP, :TR, :R)"),
            {{"L", lanc}, {"V", venda}, {"P", ped}, {"C", cli}, {"N", QString::fromLatin1(parc)}, {"VL", v},
             {"M", QString::fromUtf8(meio)}, {"DP", pago.isValid() ? QVariant(pago) : QVariant()},
             {"TR", pago.isValid() ? QVariant(v) : QVariant(0)}, {"R", rot ? QVariant(QString::fromLatin1(rot)) : QVariant()}});
    }

    // Every row of the money tables and the stock, as text, to compare before and after.
    QString foto()
    {
        QStringList l;
        qv::db::Transaction tr(con(), qv::db::TransactionMode::ReadOnly);
        const char *consultas[] = {
            "SELECT AUTOCOD_VEN || '/' || COALESCE(VLR_TOTAL_VEN, 0) || '/' || COALESCE(VLR_DES_VEN, 0) FROM VENDAS ORDER BY 1",
            "SELECT AUTOCOD_VD || '/' || COD_VD FROM VENDAS_DET ORDER BY 1",
            "SELECT COD_PROD || '/' || COALESCE(ESTOQ_PROD, 0) FROM PRODUTOS ORDER BY 1",
            "SELECT AUTOCOD_GD || '/' || QT_GD FROM GRADE ORDER BY 1",
            "SELECT SEQ || '/' || DT_CAIXA || '/' || VALOR || '/' || TIPO FROM CAIXA ORDER BY 1",
            "SELECT COD_TRANSF || '/' || VALOR FROM PIX_TRANSF ORDER BY 1",
            "SELECT AUTCOD_CHQ || '/' || VALOR_CHQ FROM CHEQUES_PRE ORDER BY 1",
            "SELECT AUTCOD_CCART || '/' || VALOR_CCART FROM CTL_CARTAO ORDER BY 1",
            "SELECT LANC_REC || '/' || VLR_REC FROM RECEBER ORDER BY 1",
            "SELECT COD_CLI || '/' || COALESCE(SALDO_CRED, 0) FROM CLIENTES ORDER BY 1",
        };
        for (const char *c : consultas)
            for (const QVariantMap &r : qv::db::selectRows(tr, QString::fromLatin1(c)))
                l << r.first().toString();
        return l.join(QLatin1Char(' '));
    }

    qv::datamodule::TestDataModule t;
    LojaTeste loja;
};

ContextoExclusao contexto(QStringList *log = nullptr)
{
    ContextoExclusao c;
    c.codOperador = 1;
    c.hoje = kHoje;
    if (log)
        c.registrar = [log](const QString &s) { *log << s; };
    return c;
}

} // namespace

TEST(ExclusaoVenda, CadaMeioNoDiaEEmDiaAnteriorSoComOsProprios)
{
    Banco b;
    struct Caso { const char *meio; bool hoje; };
    std::vector<Caso> casos;
    for (const char *m : {"Dinheiro", "PIX", "Cartão", "Cheque", "Crediário", "Multiplos Pagto"})
        for (bool h : {true, false})
            casos.push_back({m, h});
    // customer 1 has a limit: its instalment sales took 100,00 each from its credit
    b.sql(QStringLiteral("UPDATE CLIENTES SET SALDO_CRED = 800 WHERE COD_CLI = 1"));
    for (int i = 0; i < int(casos.size()); ++i) {
        const Caso &c = casos[i];
        const int id = i + 1, ped = 10 + i, seq = 100 + i;
        const QDate d = c.hoje ? kHoje : kAntes;
        const QString meio = QString::fromUtf8(c.meio);
        const bool crediario = meio == QStringLiteral("Crediário");
        b.venda(id, ped, d, c.meio, crediario ? 1 : 2, 100, crediario ? 0 : 0,
                meio == "Dinheiro" || meio == "PIX" || meio == "Multiplos Pagto" ? seq : 0);
        b.linha(id, id, LojaTeste::kProdSimples, 1, 100);
        if (meio == "Dinheiro" || meio == "Multiplos Pagto")
            b.caixa(seq, d, ped, meio == "Dinheiro" ? 100 : 60, "Dinheiro", "Venda à vista em dinheiro, Ped.: 0010");
        if (meio == "Multiplos Pagto")
            b.caixa(200 + i, d, ped, 40, "PIX", "Parte em PIX, Ref. ao ped.:0010  JOÃO");
        if (meio == "PIX") {
            b.caixa(seq, d, ped, 100, "PIX", "Venda à vista em PIX, Ped.: 0011");
            b.pix(id, ped, d, 100);
        }
        if (meio == "Multiplos Pagto")
            b.pix(id, ped, d, 40);
        if (meio == QStringLiteral("Cartão")) {
            b.sql(QStringLiteral("INSERT INTO CTL_CARTAO (AUTCOD_CCART, PED_VEND_CCART, EMISSAO_CCART, VALOR_CCART) "
                                 "VALUES (:I, :P, :D, 50)"), {{"I", id * 10}, {"P", ped}, {"D", d}});
            b.sql(QStringLiteral("INSERT INTO CTL_CARTAO (AUTCOD_CCART, PED_VEND_CCART, EMISSAO_CCART, VALOR_CCART) "
                                 "VALUES (:I, :P, :D, 50)"), {{"I", id * 10 + 1}, {"P", ped}, {"D", d}});
        }
        if (meio == "Cheque")
            b.sql(QStringLiteral("INSERT INTO CHEQUES_PRE (AUTCOD_CHQ, PED_VEND_CHQ, EMISSAO_CHQ, VALOR_CHQ) VALUES (:I, :P, :D, 100)"),
                  {{"I", id}, {"P", ped}, {"D", d}});
        if (crediario) {
            b.receber(id * 10, id, ped, 1, "1", 50, "Crediário");
            b.receber(id * 10 + 1, id, ped, 1, "2", 50, "Crediário");
        }
    }
    // another sale under order number 10 on an earlier day, whose instalment was settled
    // today (cash and PIX of the settlement carry the order number); a cheque without an
    // order; a transfer of today
    b.venda(90, 10, kAntes.addDays(-30), "Crediário", 2, 70);
    b.receber(900, 90, 10, 2, "1", 70, "Crediário", kHoje);
    b.caixa(900, kHoje, 10, 70, "Dinheiro", "Recebimento de Parcela, ped.: 0010");
    b.pix(900, 10, kHoje, 70, "BX");
    b.sql(QStringLiteral("INSERT INTO CHEQUES_PRE (AUTCOD_CHQ, EMISSAO_CHQ, VALOR_CHQ) VALUES (900, :D, 33)"), {{"D", kHoje}});
    b.venda(91, 0, kHoje, "TRANSF", 2, 30, 0, 0, "Produtos", "TRANSF");
    b.linha(910, 91, LojaTeste::kProdSimples, 3, 10);

    const QString outros = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM RECEBER WHERE LANC_REC = 900) || (SELECT COUNT(*) FROM CAIXA WHERE SEQ = 900) || "
        "(SELECT COUNT(*) FROM PIX_TRANSF WHERE COD_TRANSF = 900) || (SELECT COUNT(*) FROM CHEQUES_PRE WHERE AUTCOD_CHQ = 900) || "
        "(SELECT COUNT(*) FROM VENDAS WHERE AUTOCOD_VEN = 90) FROM RDB$DATABASE");
    QStringList log;
    SaleDeletion del(b.con(), contexto(&log));
    for (int i = 0; i < int(casos.size()); ++i) {
        const Caso &c = casos[i];
        const int id = i + 1, ped = 10 + i, seq = 100 + i;
        const QString nome = QStringLiteral("%1 %2").arg(QString::fromUtf8(c.meio), c.hoje ? "hoje" : "antes");
        const int caixasAntes = b.contar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE SEQ IN (:S, :S2)"),
                                         {{"S", seq}, {"S2", 200 + i}});
        const int estoque = b.loja.estoque(LojaTeste::kProdSimples).integerPart();
        const Resultado r = del.excluirVenda(id);
        ASSERT_TRUE(r.ok) << nome.toStdString() << " " << r.mensagens.join('|').toStdString();
        EXPECT_EQ(r.mensagens, QStringList{kVendaExcluida});
        const QVariantMap p{{"A", id}, {"P", ped}};
        EXPECT_EQ(b.contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS WHERE AUTOCOD_VEN = :A"), {{"A", id}}), 0) << nome.toStdString();
        EXPECT_EQ(b.contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DET WHERE COD_VD = :A"), {{"A", id}}), 0);
        EXPECT_EQ(b.loja.estoque(LojaTeste::kProdSimples).integerPart(), estoque + 1);
        EXPECT_EQ(b.contar(QStringLiteral("SELECT COUNT(*) FROM PIX_TRANSF WHERE PED_VEND = :P AND GEROU_VIA = 'VD'"),
                           {{"P", ped}}), 0);
        EXPECT_EQ(b.contar(QStringLiteral("SELECT COUNT(*) FROM CTL_CARTAO WHERE PED_VEND_CCART = :P"), {{"P", ped}}), 0);
        EXPECT_EQ(b.contar(QStringLiteral("SELECT COUNT(*) FROM CHEQUES_PRE WHERE PED_VEND_CHQ = :P"), {{"P", ped}}), 0);
        EXPECT_EQ(b.contar(QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE CODVENDA_REC = :A"), {{"A", id}}), 0);
        // cash of today deleted; of an earlier day kept and reversed today with the same amount and kind
        const int caixasDepois = b.contar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE SEQ IN (:S, :S2)"),
                                          {{"S", seq}, {"S2", 200 + i}});
        const int estornos = b.contar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE TIPO = 'D' AND CATEGORIA = 17 AND "
                                                     "DT_CAIXA = :H AND DESCRICAO STARTING WITH :DE"),
                                      {{"H", kHoje}, {"DE", QStringLiteral("DEVOLUÇÃO, Ref.:ped.:000%1").arg(ped)}});
        if (c.hoje) {
            EXPECT_EQ(caixasDepois, 0) << nome.toStdString();
            EXPECT_EQ(estornos, 0) << nome.toStdString();
        } else {
            EXPECT_EQ(caixasDepois, caixasAntes) << nome.toStdString();
            EXPECT_EQ(estornos, caixasAntes) << nome.toStdString();
        }
        EXPECT_EQ(b.valor(outros).toString(), QStringLiteral("11111")) << nome.toStdString();
    }
    // the multiple-payment reversal of an earlier day: money and PIX, as they came in
    EXPECT_EQ(b.contar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE TIPO = 'D' AND ESPECIE = 'PIX' AND VALOR = 40")), 1);
    // the instalments took 100,00 twice from customer 1's credit: given back
    EXPECT_EQ(b.loja.saldoCredito(1), Decimal(1000));
    EXPECT_EQ(b.loja.saldoCredito(2), Decimal(0));   // no limit: never moved
    EXPECT_EQ(log.size(), int(casos.size()));
    EXPECT_EQ(log.first(), QStringLiteral("Exclusão por completo do Pedido de Venda já Concluido N: 00010"));

    // the transfer: its stock back, the cheque without an order untouched
    ASSERT_TRUE(del.excluirVenda(91).ok);
    EXPECT_EQ(b.valor(outros).toString(), QStringLiteral("11111"));
}

TEST(ExclusaoVenda, RecusasNaoMudamNada)
{
    Banco b;
    // two stored sales with one order number on one date
    b.venda(1, 5, kHoje, "Dinheiro", 2, 10, 0, 100);
    b.linha(1, 1, LojaTeste::kProdSimples, 1, 10);
    b.caixa(100, kHoje, 5, 10, "Dinheiro", "Venda");
    b.venda(2, 5, kHoje, "Dinheiro", 2, 10);
    // a sale with a settled instalment, one with a settled revolving entry
    b.venda(3, 6, kHoje, "Crediário", 1, 100);
    b.linha(3, 3, LojaTeste::kProdSimples, 1, 100);
    b.receber(30, 3, 6, 1, "ENT", 20, "Crediário", kHoje);
    b.receber(31, 3, 6, 1, "1", 40, "Crediário", kHoje);
    b.receber(32, 3, 6, 1, "2", 40, "Crediário");
    b.venda(4, 7, kHoje, "Cred-Rotativo", 1, 50);
    b.linha(4, 4, LojaTeste::kProdSimples, 1, 50, 0, 0, "", 40);
    b.receber(40, 99, 1, 1, "1", 50, "Cred-Rotativo", kHoje, "S");
    // a service order's sale
    b.venda(5, 8, kHoje, "Dinheiro", 2, 10, 0, 0, "Prod/Serv");
    b.linha(5, 5, LojaTeste::kProdSimples, 1, 10);
    b.linha(6, 5, LojaTeste::kProdSimples, 1, 10);
    const QString antes = b.foto();
    SaleDeletion del(b.con(), contexto());
    struct Caso { int venda; QString msg; };
    for (const Caso &c : {Caso{1, kOutraVendaMesmoPedido}, Caso{3, kParcelasBaixadas}, Caso{4, kParcelasBaixadas},
                          Caso{5, kOrdemServico}, Caso{77, kVendaNaoEncontrada}}) {
        const Resultado r = del.excluirVenda(c.venda);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.recusada);
        EXPECT_EQ(r.mensagens, QStringList{c.msg}) << c.venda;
    }
    const ResultadoLinha l = del.excluirLinha(5, 5, false);
    EXPECT_TRUE(l.recusada);
    EXPECT_EQ(l.mensagens, QStringList{kOrdemServico});
    EXPECT_EQ(b.foto(), antes);
    EXPECT_FALSE(podeExcluirConcluida(0, false));
    EXPECT_TRUE(podeExcluirConcluida(0, true));
    EXPECT_TRUE(podeExcluirConcluida(1, false));
}

TEST(ExclusaoVenda, CasosDaLinhaRotativoEComponentes)
{
    Banco b;
    SaleDeletion del(b.con(), contexto());
    // 3 units at 10,00 with 10 % off the sale, beside a line of 20,00
    b.venda(1, 1, kHoje, "Dinheiro", 2, 45, 0, 0, "Produtos", "", 10);
    b.sql(QStringLiteral("UPDATE VENDAS SET VLR_DES_VEN = 5 WHERE AUTOCOD_VEN = 1"));
    b.linha(1, 1, LojaTeste::kProdSimples, 3, 10, 3);
    b.linha(2, 1, LojaTeste::kProdGrade, 1, 20, 2, LojaTeste::kGradeP);
    ResultadoLinha r = del.excluirLinha(1, 1, true);
    ASSERT_TRUE(r.ok) << r.mensagens.join('|').toStdString();
    EXPECT_EQ(b.loja.estoque(LojaTeste::kProdSimples), Decimal(103));
    EXPECT_EQ(r.credito, Decimal(27));
    EXPECT_EQ(r.linhaTrocada, QStringLiteral("Cód.: 1 CANETA AZUL Descto: 10% Vlr.: R$ 27,00\r\n"));
    EXPECT_EQ(r.mensagens, QStringList{kProdutoExcluido});
    // during an exchange the stored total stays; the discount follows the lines left
    EXPECT_EQ(r.subtotal, Decimal(20));
    EXPECT_EQ(r.desconto, Decimal(2));
    EXPECT_EQ(b.valor(QStringLiteral("SELECT VLR_TOTAL_VEN FROM VENDAS WHERE AUTOCOD_VEN = 1")).toDouble(), 45.0);
    EXPECT_EQ(b.valor(QStringLiteral("SELECT VLR_DES_VEN FROM VENDAS WHERE AUTOCOD_VEN = 1")).toDouble(), 2.0);
    // the last line: nothing written, the whole sale is the way
    r = del.excluirLinha(1, 2, false);
    EXPECT_TRUE(r.ultimaLinha);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(b.loja.estoqueGrade(LojaTeste::kGradeP), Decimal(10));

    // outside an exchange: no credit, the total follows; a surcharge keeps its sign
    b.venda(2, 2, kHoje, "Dinheiro", 2, 33, 0, 0, "Produtos", "", -10);
    b.linha(3, 2, LojaTeste::kProdSimples, 1, 10);
    b.linha(4, 2, LojaTeste::kProdBarato, 3, 0.33);
    b.linha(5, 2, LojaTeste::kProdSimples, 2, 10);
    r = del.excluirLinha(2, 3, false);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.credito.isZero());
    EXPECT_EQ(r.subtotal, *Decimal::parse(QStringLiteral("20.99")));
    EXPECT_EQ(r.desconto, *Decimal::parse(QStringLiteral("-2.10")));
    EXPECT_EQ(r.total, *Decimal::parse(QStringLiteral("23.09")));

    // revolving 300,00 with 100,00 down: the entry and the available credit back by 200,00
    b.sql(QStringLiteral("UPDATE CLIENTES SET SALDO_CRED = 500 WHERE COD_CLI = 1"));
    b.receber(70, 50, 49, 1, "1", 450, "Cred-Rotativo", {}, "S");
    b.receber(71, 50, 49, 1, "1", 999, "Cred-Rotativo", {}, "S"); // another open entry, not this sale's
    b.venda(3, 3, kHoje, "Cred-Rotativo", 1, 300, 100);
    b.linha(6, 3, LojaTeste::kProdSimples, 30, 10, 0, 0, "", 70);
    ASSERT_TRUE(del.excluirVenda(3).ok);
    EXPECT_EQ(b.valor(QStringLiteral("SELECT VLR_REC FROM RECEBER WHERE LANC_REC = 70")).toDouble(), 250.0);
    EXPECT_EQ(b.valor(QStringLiteral("SELECT VLR_REC FROM RECEBER WHERE LANC_REC = 71")).toDouble(), 999.0);
    EXPECT_EQ(b.loja.saldoCredito(1), Decimal(700));

    // two composed products give back their own components
    b.venda(4, 4, kHoje, "Dinheiro", 2, 150);
    b.linha(7, 4, LojaTeste::kProdComposto, 1, 50, 0, 0, "S");
    b.linha(8, 4, LojaTeste::kProdComposto, 2, 50, 0, 0, "S");
    ASSERT_TRUE(del.excluirVenda(4).ok);
    EXPECT_EQ(b.loja.estoque(LojaTeste::kProdComposto), Decimal(103));
    EXPECT_EQ(b.loja.estoque(LojaTeste::kParteA), Decimal(106));
    EXPECT_EQ(b.loja.estoque(LojaTeste::kParteB), Decimal(109));
}

TEST(ExclusaoVenda, FalhaEmCadaPassoDesfazTudo)
{
    Banco b;
    b.sql(QStringLiteral("UPDATE CLIENTES SET SALDO_CRED = 900 WHERE COD_CLI = 1"));
    b.venda(1, 9, kAntes, "Multiplos Pagto", 1, 300, 0, 100);
    b.linha(1, 1, LojaTeste::kProdComposto, 1, 50, 0, 0, "S");
    b.linha(2, 1, LojaTeste::kProdGrade, 1, 20, 0, LojaTeste::kGradeM);
    b.linha(3, 1, LojaTeste::kProdSimples, 23, 10);
    b.caixa(100, kAntes, 9, 50, "Dinheiro", "Valor em Din/Cheq Ref. ao Ped.:0009");
    b.caixa(101, kAntes, 9, 20, "PIX", "Parte em PIX, Ref. ao ped.:0009  MARIA");
    b.pix(1, 9, kAntes, 20);
    b.sql(QStringLiteral("INSERT INTO CHEQUES_PRE (AUTCOD_CHQ, PED_VEND_CHQ, EMISSAO_CHQ, VALOR_CHQ) VALUES (1, 9, :D, 80)"),
          {{"D", kAntes}});
    b.sql(QStringLiteral("INSERT INTO CTL_CARTAO (AUTCOD_CCART, PED_VEND_CCART, EMISSAO_CCART, VALOR_CCART) VALUES (1, 9, :D, 50)"),
          {{"D", kAntes}});
    b.receber(10, 1, 9, 1, "1", 100, "Crediário");
    const QString antes = b.foto();
    struct Caso { const char *passo; QString msg; };
    const std::vector<Caso> casos{
        {"estoque", kFalhaEstoque + "simulada"},
        {"componentes", falhaComponentes(QStringLiteral("KIT ESCOLAR"))},
        {"cheques", kFalhaDetalhe + "simulada"},
        {"cartoes", kFalhaDetalhe + "simulada"},
        {"credito", kFalhaDetalhe + "simulada"},
        {"receber", kFalhaDetalhe + "simulada"},
        {"pix", kFalhaDetalhe + "simulada"},
        {"caixa", kFalhaCaixa + "simulada"},
        {"venda", kFalhaDetalhe + "simulada"},
    };
    for (const Caso &c : casos) {
        ContextoExclusao ctx = contexto();
        int vistos = 0;
        ctx.antesDoPasso = [&](const QString &p) {
            if (p == QLatin1String(c.passo) && ++vistos == 1)
                throw std::runtime_error("simulada");
        };
        SaleDeletion del(b.con(), ctx);
        const Resultado r = del.excluirVenda(1);
        EXPECT_FALSE(r.ok) << c.passo;
        EXPECT_EQ(r.mensagens, (QStringList{c.msg, kCanceladoPorFalha})) << c.passo;
        EXPECT_EQ(b.foto(), antes) << c.passo;
    }
    // a line of it, failing at its two writes
    for (const char *passo : {"linha", "totais"}) {
        ContextoExclusao ctx = contexto();
        ctx.antesDoPasso = [&](const QString &p) {
            if (p == QLatin1String(passo))
                throw std::runtime_error("simulada");
        };
        const ResultadoLinha r = SaleDeletion(b.con(), ctx).excluirLinha(1, 3, true);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.credito.isZero());
        EXPECT_EQ(r.mensagens, (QStringList{kFalhaLinhaDetalhe + "simulada", kFalhaLinha})) << passo;
        EXPECT_EQ(b.foto(), antes) << passo;
    }
    // a revolving-credit sale failing at its entry
    b.receber(70, 50, 49, 1, "1", 450, "Cred-Rotativo", {}, "S");
    b.venda(2, 10, kHoje, "Cred-Rotativo", 1, 300, 100);
    b.linha(4, 2, LojaTeste::kProdSimples, 30, 10, 0, 0, "", 70);
    {
        const QString antesRot = b.foto();
        ContextoExclusao ctx = contexto();
        ctx.antesDoPasso = [](const QString &p) {
            if (p == QLatin1String("rotativo"))
                throw std::runtime_error("simulada");
        };
        const Resultado r = SaleDeletion(b.con(), ctx).excluirVenda(2);
        EXPECT_EQ(r.mensagens, (QStringList{kFalhaRotativo + "simulada", kCanceladoPorFalha}));
        EXPECT_EQ(b.foto(), antesRot);
    }
    // and without failures it goes through: every money row of the sale gone or reversed
    const Resultado ok = SaleDeletion(b.con(), contexto()).excluirVenda(1);
    ASSERT_TRUE(ok.ok) << ok.mensagens.join('|').toStdString();
    EXPECT_EQ(b.loja.saldoCredito(1), Decimal(1000));
    EXPECT_EQ(b.loja.estoqueGrade(LojaTeste::kGradeM), Decimal(11));
    ASSERT_TRUE(SaleDeletion(b.con(), contexto()).excluirVenda(2).ok);
    EXPECT_EQ(b.valor(QStringLiteral("SELECT VLR_REC FROM RECEBER WHERE LANC_REC = 70")).toDouble(), 250.0);
    EXPECT_EQ(b.loja.saldoCredito(1), Decimal(1200));
    EXPECT_EQ(b.contar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE TIPO = 'D'")), 2);
}

TEST(ExclusaoVenda, LinhaDePreVendaGravadaReescreveOsTotais)
{
    Banco b;
    b.venda(1, 0, kHoje, "PRE-VENDA", 2, 36, 0, 0, "Produtos", "PRE-VENDA", 10);
    b.sql(QStringLiteral("UPDATE VENDAS SET VLR_DES_VEN = 4 WHERE AUTOCOD_VEN = 1"));
    b.linha(1, 1, LojaTeste::kProdSimples, 2, 10);
    b.linha(2, 1, LojaTeste::kProdGrade, 1, 20);
    const ResultadoLinha r = SaleDeletion(b.con(), contexto()).excluirLinhaPreVenda(1, 2);
    ASSERT_TRUE(r.ok) << r.mensagens.join('|').toStdString();
    // reloaded: the lines and the total agree
    EXPECT_EQ(b.contar(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DET WHERE COD_VD = 1")), 1);
    EXPECT_EQ(b.valor(QStringLiteral("SELECT SUM(TOTAL_VD) FROM VENDAS_DET WHERE COD_VD = 1")).toDouble(), 20.0);
    EXPECT_EQ(b.valor(QStringLiteral("SELECT VLR_DES_VEN FROM VENDAS WHERE AUTOCOD_VEN = 1")).toDouble(), 2.0);
    EXPECT_EQ(b.valor(QStringLiteral("SELECT VLR_TOTAL_VEN FROM VENDAS WHERE AUTOCOD_VEN = 1")).toDouble(), 18.0);
    // only a stored pre-sale
    b.venda(2, 3, kHoje, "Dinheiro", 2, 10);
    b.linha(3, 2, LojaTeste::kProdSimples, 1, 10);
    b.linha(4, 2, LojaTeste::kProdSimples, 1, 10);
    EXPECT_TRUE(SaleDeletion(b.con(), contexto()).excluirLinhaPreVenda(2, 3).recusada);
}
