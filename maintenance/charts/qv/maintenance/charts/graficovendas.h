#pragma once
// The totals the charts draw: sales (VENDAS.VLR_TOTAL_VEN by DATA_VEN) or purchases
// (COMPRAS.TOTAL_COM by DATAC_COM) per year of a range of years, per month of a range of
// months of a year or per day of a range of days of a month, with their total and the
// average over the periods asked for (periods without movement count).
//
// The statements select by date ranges, so the date indexes serve them; every value is a
// parameter.
#include "qv/chart/chart.h"
#include "qv/decimal.h"

#include <QString>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::maintenance::charts {

enum class Dados { Vendas, Compras };
enum class Periodo { Anos, Meses, Dias };

struct PedidoGrafico
{
    Dados dados = Dados::Vendas;
    Periodo periodo = Periodo::Anos;
    int ano1 = 0, ano2 = 0;               // years
    int mes1 = 1, mes2 = 12, anoMes = 0;  // months 1..12 of a year
    int dia1 = 1, dia2 = 30, mesDia = 1, anoDia = 0; // days of a month of a year
};

struct ResultadoGrafico
{
    bool ok = false;
    QString erro;                          // the operator's message when not ok
    std::vector<qv::chart::Ponto> pontos;  // in period order
    qv::Decimal total;
    int periodos = 0;
    qv::Decimal media;
};

inline const QString kFalhaGrafico =
    QStringLiteral("Falha na montagem do gráfico. Verifique se Dados informados estão corretos!");
inline const QString kPeriodoInvertido = QStringLiteral("O período final deve ser posterior ao inicial!");

ResultadoGrafico montarGrafico(qv::db::Connection &c, const PedidoGrafico &p);

// The months' names, JANEIRO ... DEZEMBRO.
const QStringList &nomesMeses();

} // namespace qv::maintenance::charts
