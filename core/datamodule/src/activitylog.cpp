#include "qv/datamodule/activitylog.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

namespace qv::datamodule {

QString activityLine(const QTime &time, const QString &text)
{
    return QStringLiteral("ÀS ") + time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + text
        + QStringLiteral("\r\n");
}

void appendActivity(qv::db::Connection &connection, const ActivityWrite &w)
{
    const QString line = activityLine(w.now, w.text);
    const QVariant dataOff = w.closeRow ? QVariant(w.today) : QVariant();
    qv::db::runInTransaction(connection, [&](qv::db::Transaction &tr) {
        if (w.openRowOf) {
            const qint64 n = qv::db::execute(tr,
                QStringLiteral("UPDATE MONIT SET CODUSU_MON = :COD, DATALOG_MON = :HOJE, DATAOFF_MON = :OFF, "
                               "RASTREIO_MON = COALESCE(RASTREIO_MON, '') || CAST(:LINHA AS VARCHAR(4000)) "
                               "WHERE AUTOCOD_MON = (SELECT MIN(M.AUTOCOD_MON) FROM MONIT M "
                               "WHERE M.CODUSU_MON = :MON AND M.DATAOFF_MON IS NULL)"),
                {{QStringLiteral("COD"), w.operatorCode},
                 {QStringLiteral("HOJE"), w.today},
                 {QStringLiteral("OFF"), dataOff},
                 {QStringLiteral("LINHA"), line},
                 {QStringLiteral("MON"), *w.openRowOf}});
            if (n > 0)
                return;
        }
        qv::db::execute(tr,
            QStringLiteral("INSERT INTO MONIT (CODUSU_MON, DATALOG_MON, DATAOFF_MON, RASTREIO_MON) "
                           "VALUES (:COD, :HOJE, :OFF, :LINHA)"),
            {{QStringLiteral("COD"), w.operatorCode},
             {QStringLiteral("HOJE"), w.today},
             {QStringLiteral("OFF"), dataOff},
             {QStringLiteral("LINHA"), line}});
    });
}

} // namespace qv::datamodule
