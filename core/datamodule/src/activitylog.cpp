#include "qv/datamodule/activitylog.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/error.h"
#include "qv/db/transaction.h"

#include <QElapsedTimer>
#include <ibase.h>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <thread>

namespace qv::datamodule {

QString activityLine(const QTime &time, const QString &text)
{
    return QStringLiteral("ÀS ") + time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + text
        + QStringLiteral("\r\n");
}

namespace {

// Another writer of the row got there first: an update conflict (or deadlock, lock
// time-out), or the row's text was replaced under the statement that was extending it
// ("BLOB not found" while the old text is being cleared away).
bool collided(const qv::db::DbError &e)
{
    return e.isUpdateConflict() || e.hasGdsCode(isc_bad_segstr_id)
        || e.message().contains(QLatin1String("BLOB not found"), Qt::CaseInsensitive);
}

// Runs `fn` in a write transaction until it commits; collisions are retried with a
// growing, jittered pause until `retryMs` have passed.
template<class F>
void withRetry(qv::db::Connection &connection, int retryMs, F &&fn)
{
    QElapsedTimer clock;
    clock.start();
    int pauseMs = 1;
    for (;;) {
        qv::db::Transaction tr(connection);
        try {
            fn(tr);
            tr.commit();
            return;
        } catch (const qv::db::DbError &e) {
            try {
                if (tr.isActive())
                    tr.rollback();
            } catch (...) {
            }
            if (!collided(e) || clock.elapsed() + pauseMs > retryMs)
                throw;
        }
        const int jitter = int(QRandomGenerator::global()->bounded(pauseMs + 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs / 2 + jitter));
        pauseMs = std::min(pauseMs * 2, 32);
    }
}

} // namespace

void appendActivity(qv::db::Connection &connection, const ActivityWrite &w, int retryMs)
{
    const QString line = activityLine(w.now, w.text);
    const QVariant dataOff = w.closeRow ? QVariant(w.today) : QVariant();
    withRetry(connection, retryMs, [&](qv::db::Transaction &tr) {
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
