#pragma once
// The printed sales summaries (QRP_RESUMO1 for a shop without service orders, QRP_RESUMO2
// with them) and the gross-profit listing (QRP_INFO_LUCRA), each a function that lays out
// a report over the rows of the window's list.
#include "qv/report/report.h"

#include <QString>
#include <memory>

namespace qv::db { class ClientDataset; }

namespace qv::sales::reports {

inline const QString kTituloImpressaoResumo = QStringLiteral("Relatorio de Vendas - RESUMOS");
inline const QString kTituloImpressaoLucro = QStringLiteral("Relatório de Lucros");

// The captions the summary window fills before printing.
struct CabecalhoResumo
{
    QString loja;         // trade name (the main window's company label)
    QString razao;        // legal name
    QString meio;         // "Meio de Pagamento:"
    QString rotuloCondicao = QStringLiteral("Condição:"); // "Financeira:" for a finance company
    QString condicao;     // "TODAS", "VENDAS A PRAZO", "VENDAS À VISTA" or the company
    QString de, ate;      // the period's date texts
    QString total, subtotal, entradas; // as the screen shows them
    QString tipo;         // "Tipo de Venda" (QRP_RESUMO2's title)
};

// "RESUMO DE VENDAS DE PRODUTOS", "RESUMO SERVIÇOS REALIZADOS SEM PRODUTOS" or
// "RESUMO DE VENDAS DE PRODUTOS E SERVIÇOS".
QString tituloResumo2(const QString &tipoVenda);

std::unique_ptr<qv::report::Report> QRP_RESUMO1(const qv::db::ClientDataset &lista, const CabecalhoResumo &c);
std::unique_ptr<qv::report::Report> QRP_RESUMO2(const qv::db::ClientDataset &lista, const CabecalhoResumo &c);

struct RodapeLucro
{
    QString empresa;   // trade name
    QString razao;     // TForm1.EmpRazao
    QString totalVendas, totalLucro, media; // the panel's label texts
};
std::unique_ptr<qv::report::Report> QRP_INFO_LUCRA(const qv::db::ClientDataset &linhas, const RodapeLucro &r);

} // namespace qv::sales::reports
