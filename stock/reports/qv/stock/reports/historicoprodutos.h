#pragma once
// The product history: for one product, class, subclass or supplier, the sale lines and the
// purchase lines of a period and the stock of the products concerned, with their totals,
// the customer of a sale and the three printed lists. Keys and dates are parameters.
#include "qv/decimal.h"
#include "qv/report/report.h"
#include "qv/stock/control/itemlista.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::stock::reports {

enum class TipoHistorico { Nenhum = -1, Produto = 0, Classe, Subclasse, Fornecedor };

// "Pesquisar Por:" items, in the order of TipoHistorico.
QStringList itensTipoHistorico();

// The pick list of a kind: classes "AUTCOD_CLA-NOME_CLA", subclasses "COD_SUBCLA-NOME_SUB",
// suppliers "NOME_FOR-AUTCOD_FOR", sorted by text; the code rides beside the text.
QList<qv::stock::control::ItemLista> itensHistorico(qv::db::Connection &c, TipoHistorico tipo);

// The period: an empty end is open (01/01/1900 before, 01/01/2100 after).
struct Periodo
{
    QDate de, ate;
};
Periodo periodoHistorico(const std::optional<QDate> &de, const std::optional<QDate> &ate);

struct ConsultaHistorico
{
    TipoHistorico tipo = TipoHistorico::Nenhum;
    QVariant chave;        // product code, class code, subclass code (text) or supplier code
    Periodo periodo = periodoHistorico({}, {});
};

// What "Consultar" refuses (empty when the query may run).
QString recusaConsulta(const ConsultaHistorico &c);

// Opens the three lists on their own read-only transactions.
void abrirVendidos(qv::db::ClientDataset &ds, qv::db::Connection &c, const ConsultaHistorico &q);
void abrirComprados(qv::db::ClientDataset &ds, qv::db::Connection &c, const ConsultaHistorico &q);
void abrirEstoque(qv::db::ClientDataset &ds, qv::db::Connection &c, const ConsultaHistorico &q);

struct TotaisHistorico
{
    qv::Decimal vendidoValor, vendidoQt, compradoValor, compradoQt, estoque;
};
// Sums of the open lists (closed lists count zero).
TotaisHistorico totaisHistorico(const qv::db::ClientDataset &vendidos, const qv::db::ClientDataset &comprados,
                                const qv::db::ClientDataset &estoque);

// The customer who bought on sale `autocodVen`: the walk-in name when there is one, else the
// register's name, and the four lines of the panel.
struct ClienteDaVenda
{
    bool achou = false;
    QString nome;
    QStringList linhas;
};
ClienteDaVenda clienteDaVenda(qv::db::Connection &c, qint64 autocodVen);

// The printed lists. `pesquisa` is the "PESQUISA POR:" text, `periodo` the two dates as typed.
struct CabecalhoHistorico
{
    QString empresa, pesquisa, periodo, total;
};
std::unique_ptr<qv::report::Report> QRP_HISTVENDIDO(const qv::db::ClientDataset &ds, const CabecalhoHistorico &c);
std::unique_ptr<qv::report::Report> QRP_HISTCOMPRADO(const qv::db::ClientDataset &ds, const CabecalhoHistorico &c);
std::unique_ptr<qv::report::Report> QRP_HISTESTOQ(const qv::db::ClientDataset &ds, const CabecalhoHistorico &c);

} // namespace qv::stock::reports
