#pragma once
// ReceivablesGeneralView: the instalments of every customer for a period, a month or any
// time (page "Movimento geral"), in one of four selections, with the sums received, overdue,
// within term and received in the period, and the shares of the chart.
//
// The daily e-mail reports run their own statement through abrirGeral() and read the fields
// by their names (LANC_REC, CODCLI_REC, NOME_CLI, N_PARC, VLR_REC, VENC_REC, TOTAL_REC ...).
#include "qv/decimal.h"
#include "qv/finance/receivables/receivableslist.h"

#include <QDate>
#include <QString>
#include <optional>

namespace qv::db { class Connection; class ClientDataset; }

namespace qv::finance::receivables {

inline const QString kMsgDiasAtraso = QStringLiteral("Informe o número de dias de atraso!");

enum class SelecaoGeral { TodaMovimentacao, Recebidas, AReceber, EmAtraso };

struct FiltroGeral
{
    SelecaoGeral selecao = SelecaoGeral::AReceber;
    bool qualquerPeriodo = false;
    QDate de, ate;           // DateEdit1, DateEdit2
    int diasAtraso = 1;      // CMB_ATRASO
    bool semInativos = true; // Check_semInativo
    QDate hoje;
};

// The whole number of days typed in CMB_ATRASO; nothing for anything else.
std::optional<int> lerDiasAtraso(const QString &texto);
// First and last day of month `mes` of `ano` (CMB_MESSelect).
std::pair<QDate, QDate> periodoDoMes(int mes, int ano);

Consulta consultaGeral(const FiltroGeral &f);

struct SomasGeral
{
    qv::Decimal recebido, atrasado, noPrazo, recebidoPeriodo;
    qv::Decimal aReceber() const { return atrasado + noPrazo; }
};
SomasGeral somarGeral(const qv::db::ClientDataset &cds, const FiltroGeral &f);

// Opens CDS_RECGERAL (10000 rows a packet, every row read for the sums) and sums it.
SomasGeral abrirGeral(qv::db::ClientDataset &cds, qv::db::Connection &c, const FiltroGeral &f);
// A statement of the caller's own through the same dataset (the daily reports).
void abrirGeral(qv::db::ClientDataset &cds, qv::db::Connection &c, const Consulta &q);

// One bar of the chart: width 1 to 101 and its label ("R$ 1.250,00 - 33,33%").
struct Barra
{
    int largura = 1;
    QString rotulo;
};
struct Grafico
{
    Barra rc, at, dp, ar;
    bool calculado = false;   // false: S was 0, the bars stay as they were
};
Grafico graficoGeral(const SomasGeral &s);
QString rotuloBarra(qv::Decimal valor, qv::Decimal parte);
inline const QString kRotuloZerado = QStringLiteral("R$ 0,00 | 0%");

} // namespace qv::finance::receivables
