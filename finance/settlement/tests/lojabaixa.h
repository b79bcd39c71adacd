#pragma once
// A shop for the settlement tests: the sales test shop on a data module's database, with
// instalments and revolving entries written by real sales concluded through the sale
// model, and readers of what a settlement leaves.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"
#include "qv/finance/settlement/receivablesettlement.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"
#include "qv/sales/model/saleconclusion.h"
#include "qv/sales/testing/salesfixture.h"

#include <gtest/gtest.h>

namespace baixatest {

using qv::Decimal;
using qv::sales::testing::LojaTeste;

inline Decimal dec(const char *s) { return *Decimal::parse(QString::fromLatin1(s)); }

// The sales happen on kVenda; settlements on kHoje.
inline const QDate kVenda(2026, 3, 5);
inline const QDate kHoje(2026, 5, 20);

// The card dialog's entry of a settlement: order 10, MARIA APARECIDA's VISA (code 1), one
// instalment, of `tipo` ("C" credit, "D" debit).
inline qv::finance::cards::LancamentoCartao cartao(const char *tipo, Decimal valor)
{
    qv::finance::cards::LancamentoCartao l;
    l.pedido = QStringLiteral("10");
    l.proprietario = QStringLiteral("MARIA APARECIDA");
    l.valor = valor;
    l.cartao = QStringLiteral("VISA");
    l.codCartao = QStringLiteral("1");
    l.parcelas = 1;
    l.tipo = QString::fromLatin1(tipo);
    return l;
}

struct LojaBaixa
{
    qv::datamodule::TestDataModule t;
    LojaTeste loja{t.dm.CONEX};

    qv::db::Connection &con() { return t.dm.CONEX; }

    qv::sales::SaleConclusion::Pedido pedido(int numVenda, int cli, Decimal total)
    {
        // total in CANETA AZUL at 10,00
        qv::sales::SaleConclusion::Pedido p;
        p.tipoVenda = QStringLiteral("Produtos");
        p.mestre.AUTOCOD_VEN = numVenda;
        p.mestre.MODO_VEN = QStringLiteral("VAR");
        p.linhas = {loja.linha(LojaTeste::kProdSimples, total / Decimal(10))};
        auto &e = p.estado;
        e.NumVenda = numVenda;
        e.Subtotal = total;
        e.TotalVenda = total;
        e.TipoPagto = QStringLiteral("A PRAZO");
        e.CODCLI_GERAL = QString::number(cli);
        e.COD_VENDEDOR = QStringLiteral("0");
        e.SemLimite = cli == LojaTeste::kCliSemLimite ? 1 : 0;
        e.DATA_VENDA = kVenda;
        p.codOperador = 1;
        p.nomeOperador = QStringLiteral("ADMIN");
        p.codigoCartao = loja.cartoes();
        p.hoje = kVenda;
        p.agora = QTime(10, 0);
        return p;
    }

    void concluir(const qv::sales::SaleConclusion::Pedido &p)
    {
        qv::ScriptedMessages msgs;
        qv::sales::SaleConclusion sc(con());
        const auto r = sc.concluir(p);
        ASSERT_TRUE(r.concluida) << msgs.texts().join(QLatin1Char('\n')).toStdString();
    }

    // A crediário sale of `cli` in instalments of 50,00 numbered 1, 2, ... falling due on
    // the 5th of the months after the sale; returns their LANC_REC in order.
    std::vector<int> crediario(int numVenda, int cli, int parcelas)
    {
        auto p = pedido(numVenda, cli, Decimal(50 * parcelas));
        auto &e = p.estado;
        e.FormaPagto = QStringLiteral("Crediário");
        e.NumParcelas = QString::number(parcelas);
        e.Edit_total = Decimal(50 * parcelas);
        for (int i = 1; i <= parcelas; ++i)
            e.plano.push_back({QString::number(i), Decimal(50), kVenda.addMonths(i), {}, {}});
        concluir(p);
        return lancamentos(numVenda);
    }

    // A revolving sale of 100,00 of customer 1 (due day 10); its open entry's LANC_REC.
    int rotativo(int numVenda)
    {
        auto p = pedido(numVenda, LojaTeste::kCliLimite, Decimal(100));
        auto &e = p.estado;
        e.FormaPagto = QStringLiteral("Cred-Rotativo");
        e.ED_CLIENTE = QStringLiteral("MARIA APARECIDA");
        e.diaVencimento = 10;
        concluir(p);
        qv::db::Transaction tr(con(), qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, QStringLiteral("SELECT LANC_REC FROM RECEBER WHERE STATUS_ROT = 'S'")).toInt();
    }

    std::vector<int> lancamentos(int numVenda)
    {
        std::vector<int> l;
        qv::db::Transaction tr(con(), qv::db::TransactionMode::ReadOnly);
        for (const auto &r : qv::db::selectRows(tr, QStringLiteral("SELECT LANC_REC FROM RECEBER WHERE CODVENDA_REC = :V "
                                                                   "AND N_PARC <> 'ENT' ORDER BY N_PARC"),
                                                 {{QStringLiteral("V"), numVenda}}))
            l.push_back(r.value(QStringLiteral("LANC_REC")).toInt());
        return l;
    }

    QStringList linhas(const QString &sql, const QVariantMap &p = {}) { return qv::db::rowsAsText(con(), sql, p); }
    int contar(const char *tabela) { return loja.contar(QString::fromLatin1(tabela)); }

    // What a settlement touches, as text: the instalments, cash, PIX, cards and credit.
    QStringList retrato()
    {
        QStringList r;
        r << linhas(QStringLiteral("SELECT LANC_REC, N_PARC, VLR_REC, VENC_REC, DESC_REC, JUROS_REC, TOTAL_REC, "
                                   "DATAPAG_REC, DATA_BAIXA_REC, STATUS_ROT, ID_CAIXA_REC, ID_PIX_REC, ID_CARTAO_REC "
                                   "FROM RECEBER ORDER BY LANC_REC"));
        r << linhas(QStringLiteral("SELECT * FROM CAIXA ORDER BY SEQ"));
        r << linhas(QStringLiteral("SELECT * FROM PIX_TRANSF ORDER BY COD_TRANSF"));
        r << linhas(QStringLiteral("SELECT * FROM CTL_CARTAO ORDER BY 1"));
        r << linhas(QStringLiteral("SELECT COD_CLI, SALDO_CRED FROM CLIENTES ORDER BY COD_CLI"));
        return r;
    }

    // A trigger that refuses every insert and update of `tabela` (a fixed name of the test).
    void recusarTabela(const QString &tabela)
    {
        ddl(QStringLiteral("CREATE EXCEPTION E_TESTE 'recusado pelo teste'"));
        ddl(QStringLiteral("CREATE TRIGGER T_TESTE FOR %1 ACTIVE BEFORE INSERT OR UPDATE POSITION 5 AS "
                           "BEGIN EXCEPTION E_TESTE; END").arg(tabela));
    }
    void ddl(const QString &sql)
    {
        qv::db::runInTransaction(con(), [&](qv::db::Transaction &tr) { qv::db::execute(tr, sql); });
    }

    // A settlement of `lanc` on kHoje in cash of exactly its value.
    qv::finance::settlement::Baixa baixa(int lanc, Decimal total = Decimal(50))
    {
        qv::finance::settlement::Baixa b;
        b.lanc = lanc;
        b.total = total;
        b.dataPagamento = kHoje;
        b.codOperador = 1;
        b.hoje = kHoje;
        b.agora = QTime(15, 30);
        return b;
    }
};

// Operator 1 (level 1) signed in, and customer 1's crediário sale 10 in three instalments of
// 50,00 due 05/04, 05/05 and 05/06/2026 (their LANC_REC in `lancs`).
struct ComOperador : ::testing::Test
{
    LojaBaixa l;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};
    std::vector<int> lancs;

    void SetUp() override
    {
        sessao.NivelOperador = 1;
        sessao.CodOperador = 1;
        lancs = l.crediario(10, LojaTeste::kCliLimite, 3);
    }
};

} // namespace baixatest

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << "{";
    for (const QString &s : l)
        *os << "\n  \"" << s.toStdString() << '"';
    *os << "}";
}
