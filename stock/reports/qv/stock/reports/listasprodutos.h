#pragma once
// The product and supplier lists and the stock at cost and selling prices: their searches
// (patterns and codes as parameters), totals and printed lists.
#include "qv/decimal.h"
#include "qv/report/report.h"
#include "qv/stock/control/itemlista.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class QWidget;
namespace qv::db { class ClientDataset; class Connection; }

namespace qv::stock::reports {

// "PESQUISAR POR" of the product list, in the order of the list.
enum class PesquisaProduto { Nome = 0, Fornecedor, Codigo, Classe, SubClasse, Todos };
// "PESQUISAR POR" of the supplier list.
enum class PesquisaFornecedor { Nome = 0, Cidade, Estado, Todos };

// Rows a list window reads at a time: the first packet shows at once, the rest comes as
// the list is scrolled; printing and exporting read every row first.
inline constexpr int kPacoteLista = 500;
// Rows of the dataset's statement: the rows read when every one was, otherwise the
// statement counted by the database (same text and parameters).
int totalDeLinhas(const qv::db::ClientDataset &ds, qv::db::Connection &c);
// Every row left read, with the wait cursor (printing, exporting, sorting a list); a
// database error is shown to the operator over `pai` and gives false.
bool lerTodasAsLinhas(qv::db::ClientDataset &ds, QWidget *pai);

QStringList itensPesquisaProduto();
QStringList itensPesquisaFornecedor();

// The stock floor: with `soComEstoque` products with at least 1 in stock, otherwise at least
// -10000. Products whose supplier row is missing are listed with an empty supplier.
// `valor`: the typed beginning (name, supplier name, code digits) or the class/subclass code.
void abrirListaProdutos(qv::db::ClientDataset &ds, qv::db::Connection &c, PesquisaProduto p, const QVariant &valor,
                        bool soComEstoque);
void abrirListaFornecedores(qv::db::ClientDataset &ds, qv::db::Connection &c, PesquisaFornecedor p, const QString &texto);

// Class and subclass pick lists, "code-name", the code beside the text.
QList<qv::stock::control::ItemLista> itensClasses(qv::db::Connection &c, bool subclasses);

// The stock report's supplier list: "Todos" (no code) and "NOME|CODIGO" by name.
QList<qv::stock::control::ItemLista> itensFornecedoresEstoque(qv::db::Connection &c);

// Products with stock above 0, of every supplier (`fornecedor` null) or of one.
void abrirEstoqueComPreco(qv::db::ClientDataset &ds, qv::db::Connection &c, const QVariant &fornecedor);

struct TotaisEstoquePreco
{
    qv::Decimal itens, varejo, atacado, custoFinal; // QT_ITENS, TOTAL_PCVAR, TOTAL_PCATAC, TOTAL_CUSTOFINAL
};
TotaisEstoquePreco totaisEstoquePreco(const qv::db::ClientDataset &ds);

std::unique_ptr<qv::report::Report> QRP_PRODUTOS(const qv::db::ClientDataset &ds, const QString &empresa, int total);
std::unique_ptr<qv::report::Report> QRP_FORNECEDOR(const qv::db::ClientDataset &ds, const QString &empresa, int total);
std::unique_ptr<qv::report::Report> QRP_REL_ESTOQPRECO(const qv::db::ClientDataset &ds, const QString &empresa,
                                                       const QString &listagem, const TotaisEstoquePreco &t);

} // namespace qv::stock::reports
