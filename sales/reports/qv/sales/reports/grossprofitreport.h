#pragma once
// The gross-profit report: the product lines sold in a period with the price they were
// sold for after discount, the product's current costs, the profit per unit and per line
// and the margin over the final cost; the sums of sales and profit and the mean margin.
//
// A line whose product has no final cost has no margin (INDICE_LUCRO null) and is left
// out of the mean. With a card means a line is listed once, however many card rows its
// sale has. The mean of a list with margins is shown as it is, losses included; "0%" only
// for a list without any margin.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::sales::reports {

enum class ResumoLucro { SemResumo, Produto, Classe, Subclasse, Fornecedor };

QStringList resumosLucro();        // "Sem Resumo", "Produto", "Classe", "Subclasse", "Fornecedor"
QStringList meiosLucro();          // "Todas os Meios", "Dinheiro", "Cartão (Débito)", ...
QString rotuloResumo(ResumoLucro r); // "Cód. Produto:", "Informe a Classe:" ...

struct FiltroLucro
{
    QDate de, ate;
    QString meio = QStringLiteral("Todas os Meios"); // an entry of meiosLucro()
    ResumoLucro resumo = ResumoLucro::SemResumo;
    QString valor; // product code, class code, subclass code or supplier code; empty: no filter
};

inline const QString kInformePeriodo = QStringLiteral("Informe o Período!");

// The entries of the class, subclass or supplier list ("code-name", or "name-code" for
// suppliers) and the code an entry stands for.
QStringList opcoesResumo(qv::db::Connection &c, ResumoLucro r);
QString codigoDaOpcao(ResumoLucro r, const QString &entrada);

// The fields of CDS_LUCRO: CODPROD_VD, NOME_PROD, CUST_PROD, CUSTF_PROD, TIPO_VEN,
// FORM_PG_VEN, MEIO_PAGTO_VEN, TIPO_CCART, PC_VENDIDO, COD_VD, QT_VD, LUCRO_UNIT,
// TOTAL_LUCRO, INDICE_LUCRO. Declares the calculated fields on a closed dataset.
void prepararLucro(qv::db::ClientDataset &cds);
// Runs the report into `cds` (prepared by prepararLucro or not yet).
void abrirLucro(qv::db::ClientDataset &cds, qv::db::Connection &c, const FiltroLucro &f);

struct TotaisLucro
{
    qv::Decimal vendas;           // sum of QT_VD x PC_VENDIDO
    qv::Decimal lucro;            // sum of QT_VD x LUCRO_UNIT
    qv::Decimal somaMargens;      // of the lines with a margin
    int linhas = 0;
    int linhasComMargem = 0;
    std::optional<qv::Decimal> media() const; // rounded to 3 decimals; none without margins
    QString textoMedia() const;               // "37,5%", "-12,345%", "0%"
};
TotaisLucro totaisLucro(const qv::db::ClientDataset &cds);
// The same totals for the report's whole period without filling a dataset: only the five
// values the amounts depend on are read for each line, each line worked out as the list's
// calculated fields do, so the figures equal those of the list read row by row. Beyond two
// months the period's lines, the products, the lines' sales and their service orders are
// each read by themselves, in parts at the same time on connections of their own
// (c.params()), and matched in memory.
TotaisLucro somarLucro(qv::db::Connection &c, const FiltroLucro &f);

// The price a line was sold for: value less the service order's product discount when
// above 0, else less the sale's discount percentage.
qv::Decimal precoVendido(qv::Decimal valor, qv::Decimal descontoVenda, std::optional<qv::Decimal> descontoOS);
// (price - final cost) x 100 / final cost rounded to 2 decimals; none without a final cost.
std::optional<qv::Decimal> indiceLucro(qv::Decimal preco, qv::Decimal custoFinal);

} // namespace qv::sales::reports
