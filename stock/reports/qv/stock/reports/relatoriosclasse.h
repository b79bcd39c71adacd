#pragma once
// The five reports asked for on the classes window: sales of a period (by date or by
// product), product performance, purchases, services of service orders and customer
// performance. Periods, codes and counts are parameters; sales, rankings and customer
// figures count concluded sales only (an empty or missing status).
#include "qv/report/report.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::stock::reports {

enum class PesquisaVendas { Todos = 0, Produto, Classe, Subclasse, Fornecedor };
enum class ModoVenda { Todos = 0, Varejo, Atacado };

struct FiltroVendas
{
    QDate de, ate;
    bool porProduto = false;              // "Agrupar Por": "Produtos Vendidos"
    PesquisaVendas pesquisa = PesquisaVendas::Todos;
    QVariant chave;                       // product, class, subclass (text) or supplier code
    std::optional<qint64> vendedor;       // none: every seller
    ModoVenda modo = ModoVenda::Todos;
};

// TRel_vendas rows (one per sale line, by date) or TRel_vendas2 rows (per product and mode).
void abrirVendas(qv::db::ClientDataset &ds, qv::db::Connection &c, const FiltroVendas &f);

// The ranking of products by quantity sold, best or worst first, `quantos` rows read.
void abrirDesempenhoProdutos(qv::db::ClientDataset &ds, qv::db::Connection &c, const QDate &de, const QDate &ate,
                             bool maisVendidos, int quantos);
// Purchase lines of a period, of every supplier or one.
void abrirCompras(qv::db::ClientDataset &ds, qv::db::Connection &c, const QDate &de, const QDate &ate,
                  const std::optional<qint64> &fornecedor);
// Service lines of orders opened in the period: 0 every order, 1 concluded, 2 not concluded.
void abrirServicos(qv::db::ClientDataset &ds, qv::db::Connection &c, const QDate &de, const QDate &ate, int posicao);
// Customers (code above 0) by revenue (TOTAL_COMPRA) or by items bought (TOTAL_PROD).
void abrirDesempenhoClientes(qv::db::ClientDataset &ds, qv::db::Connection &c, const QDate &de, const QDate &ate,
                             bool porRenda, int quantos);

struct CabecalhoClasse
{
    QString empresa, razao;       // the main window's company name, the legal name
    QString tipo, vendedor, modo; // sales: "Tipo:", "Vendedor.:", "Modo Venda:"
    QString fornecedor;           // purchases
    QString posicao;              // services
    QString data1, data2;         // the period as shown
    int quantos = 0;              // rankings
};

std::unique_ptr<qv::report::Report> TRel_vendas(const qv::db::ClientDataset &ds, const CabecalhoClasse &c);
std::unique_ptr<qv::report::Report> TRel_vendas2(const qv::db::ClientDataset &ds, const CabecalhoClasse &c);
std::unique_ptr<qv::report::Report> QRP_MAISVENDIDOS(const qv::db::ClientDataset &ds, const CabecalhoClasse &c, bool mais);
std::unique_ptr<qv::report::Report> TRel_compras(const qv::db::ClientDataset &ds, const CabecalhoClasse &c);
std::unique_ptr<qv::report::Report> QRP_RELSERV(const qv::db::ClientDataset &ds, const CabecalhoClasse &c);
std::unique_ptr<qv::report::Report> QRP_MAISRENDA_CLI(const qv::db::ClientDataset &ds, const CabecalhoClasse &c, bool renda);

} // namespace qv::stock::reports
