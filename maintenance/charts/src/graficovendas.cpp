#include "qv/maintenance/charts/graficovendas.h"

#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <QDate>

namespace qv::maintenance::charts {

const QStringList &nomesMeses()
{
    static const QStringList m = {QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"),
                                  QStringLiteral("ABRIL"),   QStringLiteral("MAIO"),      QStringLiteral("JUNHO"),
                                  QStringLiteral("JULHO"),   QStringLiteral("AGOSTO"),    QStringLiteral("SETEMBRO"),
                                  QStringLiteral("OUTUBRO"), QStringLiteral("NOVEMBRO"),  QStringLiteral("DEZEMBRO")};
    return m;
}

ResultadoGrafico montarGrafico(qv::db::Connection &c, const PedidoGrafico &p)
{
    ResultadoGrafico r;
    const bool vendas = p.dados == Dados::Vendas;
    const QString tabela = vendas ? QStringLiteral("VENDAS") : QStringLiteral("COMPRAS");
    const QString data = vendas ? QStringLiteral("DATA_VEN") : QStringLiteral("DATAC_COM");
    const QString valor = vendas ? QStringLiteral("VLR_TOTAL_VEN") : QStringLiteral("TOTAL_COM");
    QDate de, ate;   // [de, ate)
    QString rotulo;
    switch (p.periodo) {
    case Periodo::Anos:
        r.periodos = p.ano2 - p.ano1 + 1;
        de = QDate(p.ano1, 1, 1);
        ate = QDate(p.ano2 + 1, 1, 1);
        rotulo = QStringLiteral("Ano ");
        break;
    case Periodo::Meses:
        r.periodos = p.mes2 - p.mes1 + 1;
        if (p.mes1 >= 1 && p.mes2 <= 12 && r.periodos > 0) {
            de = QDate(p.anoMes, p.mes1, 1);
            ate = QDate(p.anoMes, p.mes2, 1).addMonths(1);
        }
        rotulo = QStringLiteral("MÊS ");
        break;
    case Periodo::Dias: {
        r.periodos = p.dia2 - p.dia1 + 1;
        const QDate mes(p.anoDia, p.mesDia, 1);
        if (mes.isValid() && r.periodos > 0 && p.dia1 >= 1) {
            de = mes.addDays(std::min(p.dia1, mes.daysInMonth() + 1) - 1);
            ate = mes.addDays(std::min(p.dia2, mes.daysInMonth()));
        }
        rotulo = QStringLiteral("Dia ");
        break;
    }
    }
    if (r.periodos <= 0) {
        r.erro = kPeriodoInvertido;
        return r;
    }
    if (!de.isValid() || !ate.isValid()) {
        r.erro = kFalhaGrafico;
        return r;
    }
    try {
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        const auto ponto = [&](const QString &texto, const QVariant &soma) {
            const qv::Decimal v = qv::Decimal::fromDouble(soma.toDouble(), 2);
            r.pontos.push_back({texto, v.toDouble()});
            r.total = r.total + v;
        };
        if (p.periodo == Periodo::Dias) {
            qv::db::Query q(tr, QStringLiteral("SELECT %1 AS GRUPO, SUM(%2) AS TOTAL FROM %3 WHERE %4 >= :DE AND %4 < :ATE "
                                               "GROUP BY 1 ORDER BY 1")
                                    .arg(data, valor, tabela, data));
            q.bind(QStringLiteral("DE"), de);
            q.bind(QStringLiteral("ATE"), ate);
            while (q.next())
                ponto(rotulo + q.value(0).toDate().toString(QStringLiteral("dd")), q.value(1));
        } else {
            // one sum per year or month over its own date range: the rows come in index order
            // and nothing is sorted (a GROUP BY over a year sorted all its sales first)
            qv::db::Query q(tr, QStringLiteral("SELECT COUNT(*), SUM(%1) FROM %2 WHERE %3 >= :DE AND %3 < :ATE")
                                    .arg(valor, tabela, data));
            const bool anos = p.periodo == Periodo::Anos;
            for (QDate ini = de; ini < ate; ini = anos ? ini.addYears(1) : ini.addMonths(1)) {
                q.bind(QStringLiteral("DE"), ini);
                q.bind(QStringLiteral("ATE"), anos ? ini.addYears(1) : ini.addMonths(1));
                q.execute();
                if (q.next() && q.value(0).toLongLong() > 0)
                    ponto(rotulo + QString::number(anos ? ini.year() : ini.month()), q.value(1));
            }
        }
    } catch (const std::exception &) {
        r.pontos.clear();
        r.total = {};
        r.erro = kFalhaGrafico;
        return r;
    }
    r.media = (r.total / qv::Decimal::fromScaled(r.periodos, 0)).roundedHalfAwayFromZero(2);
    r.ok = true;
    return r;
}

} // namespace qv::maintenance::charts
