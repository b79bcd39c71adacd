#pragma once
// Shared pieces of the sale-model tests: a request for a sale of the test shop and readers
// of the rows a conclusion leaves.
#include "qv/db/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/sales/model/saleconclusion.h"
#include "qv/sales/testing/salesfixture.h"

#include <QStringList>

namespace salestest {

using qv::Decimal;
using qv::sales::testing::LojaTeste;

inline Decimal dec(const char *s) { return *Decimal::parse(QString::fromLatin1(s)); }

inline const QDate kHoje(2026, 3, 5);
inline const QTime kAgora(10, 30, 0);

// A cash sale of `linhas`, total = their sum, paid in cash, walk-in customer without a name.
inline qv::sales::SaleConclusion::Pedido pedido(const LojaTeste &loja, int numVenda,
                                                std::vector<qv::sales::LinhaVenda> linhas)
{
    qv::sales::SaleConclusion::Pedido p;
    p.tipoVenda = QStringLiteral("Produtos");
    p.mestre.AUTOCOD_VEN = numVenda;
    p.mestre.MODO_VEN = QStringLiteral("VAR");
    p.linhas = std::move(linhas);
    Decimal total;
    for (const auto &l : p.linhas)
        total += l.TOTAL_VD;
    auto &e = p.estado;
    e.NumVenda = numVenda;
    e.FormaPagto = QStringLiteral("Dinheiro");
    e.Subtotal = total;
    e.TotalVenda = total;
    e.TipoPagto = QStringLiteral("A VISTA");
    e.NumParcelas = QStringLiteral("1");
    e.ValorCaixa = total;
    e.EspecieCaixa = QStringLiteral("Dinheiro");
    e.CODCLI_GERAL = QStringLiteral("0");
    e.COD_VENDEDOR = QStringLiteral("0");
    p.codOperador = 1;
    p.nomeOperador = QStringLiteral("ADMIN");
    p.codigoCartao = loja.cartoes();
    p.hoje = kHoje;
    p.agora = kAgora;
    return p;
}

inline QString num(const QVariant &v) { return QString::number(v.toDouble(), 'f', 2); }
inline QString data(const QVariant &v) { return v.toDate().toString(QStringLiteral("dd/MM/yyyy")); }

// Rows of a statement as "a|b|c" texts, numbers with 2 decimals, dates dd/MM/yyyy.
inline QStringList rows(const LojaTeste &loja, const QString &sql, const QVariantMap &params = {})
{
    return qv::db::rowsAsText(loja.conexao(), sql, params);
}

inline const QStringList kTabelasDinheiro = {QStringLiteral("RECEBER"), QStringLiteral("CHEQUES_PRE"),
                                             QStringLiteral("CTL_CARTAO"), QStringLiteral("CAIXA"),
                                             QStringLiteral("PIX_TRANSF")};

} // namespace salestest

// readable failures
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << "{";
    for (const QString &s : l)
        *os << "\n  \"" << s.toStdString() << '"';
    *os << "}";
}
