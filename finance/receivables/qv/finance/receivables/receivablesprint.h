#pragma once
// ReceivablesPrint: the printouts of the receivables window's two lists on the receivable
// layouts, with the labels filled from what the window shows (company, customer, totals as
// the captions show them, the kind of list, the period and the chart).
#include "qv/finance/listreports/trel_receber.h"
#include "qv/finance/receivables/generalview.h"
#include "qv/finance/receivables/receivableslist.h"

#include <array>
#include <optional>

namespace qv::db { class ClientDataset; }

namespace qv::finance::receivables {

struct RotulosCliente
{
    FiltroCliente filtro = FiltroCliente::AVencerVencidas;
    QString empresa, razao;
    qint64 codigo = 0;                  // printed "#00000"
    QString nome;                       // Label2
    QString total1, total2, vencEVencida; // LBL_TOTALREC1, LBL_TOTALREC2, TOTAL_VENC_E_VENCIDA as shown
};
// QRP_RECEBER, QRP_TODAS, QRP_REBIDO or QRP_RECATRASO by the filter, over the customer list.
std::unique_ptr<qv::report::Report> relatorioCliente(const qv::db::ClientDataset &lista, const RotulosCliente &r);

struct RotulosGeral
{
    SelecaoGeral selecao = SelecaoGeral::AReceber;
    QString empresa, razao;
    bool qualquerPeriodo = false;
    QString data1, data2;               // DateEdit1, DateEdit2 as typed
    QString diasAtraso;                 // CMB_ATRASO's text
    QString aReceber, recebido;         // LBL_TOTALREC4, LBL_TOTALREC3 as shown
    // the chart's bars (received, to receive, overdue, within term) when its panel shows
    std::optional<std::array<qv::finance::listreports::BarraImpressa, 4>> grafico;
};
// QRP_RECGERAL over the general list.
std::unique_ptr<qv::report::Report> relatorioGeral(const qv::db::ClientDataset &geral, const RotulosGeral &r);
// QRL_TIPOGERAL of a selection.
QString tipoGeral(SelecaoGeral s, const QString &diasAtraso);

} // namespace qv::finance::receivables
