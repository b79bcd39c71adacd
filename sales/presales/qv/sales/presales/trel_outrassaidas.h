#pragma once
// TRel_OutrasSaidas: the printed transfers, one transfer ("TRANSFERÊNCIAS ENTRE FILIAIS"
// with its destination and date) or every transfer of a period grouped by order, each line
// with its final cost and sale price and their totals.
#include "qv/report/report.h"

#include <QDate>
#include <QString>
#include <memory>

namespace qv::db { class ClientDataset; }

namespace qv::sales::presales {

inline const QString kTituloImpressaoTransferencias = QStringLiteral("Relatorio de Transferências entre Filiais");

// The page header's company lines.
struct CabecalhoEmpresa
{
    QString fantasia;    // the main window's company label
    QString endereco, bairro, cidadeUf, cep, fone;
};

// One transfer: `linhas` from abrirLinhasRelatorio.
std::unique_ptr<qv::report::Report> relatorioTransferencia(const qv::db::ClientDataset &linhas,
                                                           const CabecalhoEmpresa &e, const QString &destino,
                                                           const QDate &data, int pedido);
// Every transfer of the period: `linhas` from abrirLinhasRelatorioPeriodo; `de` and `ate`
// as typed.
std::unique_ptr<qv::report::Report> relatorioTransferencias(const qv::db::ClientDataset &linhas,
                                                            const CabecalhoEmpresa &e, const QString &de,
                                                            const QString &ate);

} // namespace qv::sales::presales
