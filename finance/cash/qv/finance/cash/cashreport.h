#pragma once
// The cash movement report: the CAIXA rows of a period, optionally of one category, one
// species and one operator, by credits and debits with their subtotals and, for a
// single day, the day's cash balance. QRP_CAIXA is the layout; montarRelatorioCaixa
// reads the rows and fills it.
//
//   FiltroRelatorioCaixa f{de, ate, "Todas", "Todas", "Todos"};
//   auto r = montarRelatorioCaixa(dm.CONEX, f, empresa, &falha);
//   r->render();
//
// Previous-balance rows ("SLD_ANT") are never listed nor summed; "Permuta" rows are.
#include "qv/decimal.h"
#include "qv/report/report.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace qv::db { class Connection; }

namespace qv::finance::cash {

inline const QString kTodas = QStringLiteral("Todas");
inline const QString kTituloRelatorioCaixa = QStringLiteral("Relatório de Movimento de Caixa");
inline const QString kFalhaSelecao = QStringLiteral("Houve falha na seleção de dados. Detalhes:");

// The species the report's filter offers, "Todas" first.
const QStringList &especiesRelatorio();

struct FiltroRelatorioCaixa
{
    QDate de, ate;
    QString categoria = kTodas;   // a category's name, or "Todas"
    QString especie = kTodas;
    QString operador = QStringLiteral("Todos"); // an item of the operator filter ("7-ANA") or "Todos"
};

struct TotaisRelatorioCaixa
{
    qv::Money credito, debito;
};

// The layout, empty (labels QRL_NOMEEMPRESA, QRL_OPERADOR, QRL_DATA1, QRL_DATA2,
// QRL_SALDOCAIXA and the balance QRL_VALORSALDO are filled by the caller).
std::unique_ptr<qv::report::Report> QRP_CAIXA();

// Reads the rows and totals of the filter and fills the layout. A failure while reading
// leaves the report empty and returns kFalhaSelecao + the error in `falha`; the report is
// still given, as the operator may print it.
std::unique_ptr<qv::report::Report> montarRelatorioCaixa(qv::db::Connection &c, const FiltroRelatorioCaixa &f,
                                                         const QString &empresa, QString *falha = nullptr,
                                                         TotaisRelatorioCaixa *totais = nullptr);

} // namespace qv::finance::cash
