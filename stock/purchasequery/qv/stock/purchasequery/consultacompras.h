#pragma once
// The stored purchases found again and summarised: the look-ups of the purchase query
// (by supplier name, invoice number or date), the purchase summary of a period with its
// means, condition and supplier filters, the lines of one purchase, and the printed summary.
// Every value from the windows is a parameter.
//
//   qv::db::ClientDataset ds;
//   abrirConsulta(ds, con, PesquisaCompra::NotaFiscal, "12");   // 12, 120, 1234 ...
//   FiltroResumo f; f.de = ...; f.ate = ...; f.condicao = CondicaoResumo::APrazo;
//   abrirResumo(ds, con, f);
#include "qv/decimal.h"
#include "qv/report/report.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::stock::purchasequery {

// "PESQUIAR POR:" of the purchase query.
enum class PesquisaCompra { NomeFornecedor = 0, NotaFiscal, Data };

// Purchases whose supplier name begins with the text (case and accents ignored) or whose
// invoice number, read as text, begins with it; an empty text lists every purchase.
void abrirConsulta(qv::db::ClientDataset &ds, qv::db::Connection &c, PesquisaCompra tipo, const QString &texto);
// Purchases of one day.
void abrirConsultaData(qv::db::ClientDataset &ds, qv::db::Connection &c, const QDate &dia);
// Every purchase ("Mostrar Todos"), the last one current.
void abrirTodas(qv::db::ClientDataset &ds, qv::db::Connection &c);

// Sum of TOTAL_COM of the rows read.
qv::Decimal totalCompras(const qv::db::ClientDataset &ds);
// "R$ #,##0.00" when above 0, else "R$ 0,00".
QString textoTotal(qv::Decimal total);

// "Condição de Pagamento" of the summary.
enum class CondicaoResumo { Todas = 0, APrazo, AVista };

struct FiltroResumo
{
    QDate de, ate;                       // both included; de after ate lists nothing
    QString meio;                        // "Todos" or empty: every means
    CondicaoResumo condicao = CondicaoResumo::Todas;
    std::optional<qint64> fornecedor;    // the supplier's code, with every condition
};

// The summary's purchases ordered by date.
void abrirResumo(qv::db::ClientDataset &ds, qv::db::Connection &c, const FiltroResumo &f);
// The lines of one purchase: CODPROD_CD, NOMEPROD_CD, QT_CD, CUSTF_CD.
void abrirProdutosCompra(qv::db::ClientDataset &ds, qv::db::Connection &c, qint64 autocod);

// The first and last day of a month (1 to 12) of a year.
QPair<QDate, QDate> periodoDoMes(int mes, int ano);

// The suppliers of the summary's list, by name: code and NOME_FOR.
QList<QPair<qint64, QString>> fornecedoresResumo(qv::db::Connection &c);

// The printed summary's header and footer texts.
struct CabecalhoResumo
{
    QString empresa;        // the main window's company name
    QString razao;          // the legal name
    QString meio;           // "Meio de Pagamento:"
    QString condicao;       // "TODAS", "COMPRAS A PRAZO", "COMPRAS À VISTA"
    QString periodo1, periodo2;
    QString total;          // the text of "TOTAL....:"
};
QString textoCondicao(CondicaoResumo c);

// QRP_RESUMOCOMPRAS: "RESUMO DE COMPRAS", A4 portrait, one line per purchase. The dataset
// must outlive the report.
std::unique_ptr<qv::report::Report> QRP_RESUMOCOMPRAS(const qv::db::ClientDataset &ds, const CabecalhoResumo &c);

inline const QString kTituloResumoImpresso = QStringLiteral("Relatorio de Compras - RESUMOS");

} // namespace qv::stock::purchasequery
