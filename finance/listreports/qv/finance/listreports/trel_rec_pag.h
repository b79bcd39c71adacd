#pragma once
// TForm_rel_rec_pag: the printed lists of payables and receivables, one layout builder per
// layout. The caller builds the layout over its list's rows as they stand (order and filter
// of its query), fills the free labels by name, sets the printer and hands the report to the
// print dialog, which owns it from then on:
//
//   auto r = QRP_PAGGERAL(qv::report::linhasDoDataset(lista));
//   r->label("QRL_EMPRESA_PAGAR_GERAL")->setText(empresa);
//   r->setPrinterName(impressoraRelatorio);
//   abrirImpressao(std::move(r), kTituloImpressaoPagar);
//
// Every layout: A4 portrait; a title band (first page) with the company's banner, the partner
// ("FORNECEDOR:"/"CLIENTE:" code and name) or the period ("PERÍODO:" date "E" date) in a framed
// strip and the kind of list; the column titles between two rules on every page; one detail
// row per list row; the totals in the summary; "PÁG.:" and the page number in the page footer,
// printed on the last page too. The payable layouts are here; the receivable layouts are
// built from the same pieces (MoldeLista, montarLista).
#include "qv/report/report.h"
#include "qv/report/rowsource.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qv::finance::listreports {

inline const QString kTituloImpressaoPagar = QStringLiteral("Relatório do Contas a Pagar");

// ---- payables -------------------------------------------------------------------------------------
// The supplier list (N_DOC_PAG, DESCR_PAG, VENC_PAG, N_PARC_PAG, VLR_PAG, DATAPAG_PAG,
// TOTAL_PAG, CATEGORIA_PAG).
std::unique_ptr<qv::report::Report> QRP_PAGAR_VEN_VENCI(std::unique_ptr<qv::report::RowSource> linhas);
std::unique_ptr<qv::report::Report> QRP_PAGAR_TODA(std::unique_ptr<qv::report::RowSource> linhas);
std::unique_ptr<qv::report::Report> QRP_PAGAR_PAGO(std::unique_ptr<qv::report::RowSource> linhas);
// The general list (N_DOC_PAG, NOME_FOR, VENC_PAG, N_PARC_PAG, VLR_PAG, DATAPAG_PAG, TOTAL_PAG,
// CATEGORIA_PAG), with its distribution block switched off.
std::unique_ptr<qv::report::Report> QRP_PAGGERAL(std::unique_ptr<qv::report::RowSource> linhas);

// One bar of QRP_PAGGERAL's distribution block: the bar's width in pixels and its text.
struct BarraImpressa
{
    int largura = 1;
    QString texto;
};
// Copies the four bars (PG, AP, AT, DP) and switches the block on.
void ligarDistribuicaoPagar(qv::report::Report &r, const BarraImpressa &pg, const BarraImpressa &ap,
                            const BarraImpressa &at, const BarraImpressa &dp);

// The container's layouts by name; nothing for a name it does not hold.
QStringList layoutsRecPag();
std::unique_ptr<qv::report::Report> layoutRecPag(const QString &nome, std::unique_ptr<qv::report::RowSource> linhas);

// ---- the pieces every layout is built from --------------------------------------------------------
struct ColunaLista
{
    QString titulo;
    QString campo;
    qreal x = 0, largura = 0;
    QString mascara;
    bool direita = false;
    bool negrito = false;
    QString sufixo;     // printed after the value (" dias")
};

struct TotalLista
{
    QString legenda;    // "Total a Pagar................:"
    QString rotulo;     // the label the caller fills
};

struct MoldeLista
{
    QString nome;                   // the layout's name
    QString rotuloEmpresa;          // the company name's label in the banner
    // the strip: a partner (legenda "FORNECEDOR:" with the code and name labels) or, with
    // rotuloData1 set, a period ("PERÍODO:" date "E" date)
    QString legendaParceiro, rotuloCodigo, rotuloNome;
    QString rotuloData1, rotuloData2;
    QString rotuloE;                // the name of the period's connector "E", when a caller hides it
    QString rotuloTipo;             // the kind of list
    std::vector<ColunaLista> colunas;
    std::vector<TotalLista> totais;
    qreal xTotais = 430;            // where the totals' captions start
    QString rotuloRazao;            // "Empresa:" with the corporate name; empty: none
    bool razaoNoRodape = false;     // in the page footer (else in the summary)
};

std::unique_ptr<qv::report::Report> montarLista(const MoldeLista &m, std::unique_ptr<qv::report::RowSource> linhas);

} // namespace qv::finance::listreports
