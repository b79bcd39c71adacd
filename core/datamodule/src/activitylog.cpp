#include "qv/datamodule/activitylog.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/error.h"
#include "qv/db/transaction.h"

#include <QElapsedTimer>
#include <firebird/Interface.h>
#include <ibase.h>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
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
constexpr int kEngineGraceMs = 2000;

bool collided(const qv::db::DbError &e)
{
    return e.isUpdateConflict() || e.hasGdsCode(isc_bad_segstr_id)
        || e.message().contains(QLatin1String("BLOB not found"), Qt::CaseInsensitive);
}

// A statement the engine itself keeps waiting (a page another attachment holds and does
// not give back) is cancelled once the whole bound has passed, so that a log line never
// holds the program for good.
class Watchdog
{
public:
    Watchdog(qv::db::Connection &connection, int ms)
        : m_attachment(static_cast<Firebird::IAttachment *>(connection.nativeAttachment()))
        , m_thread([this, ms] { run(ms); })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    bool fired() const { return m_fired; }

private:
    void run(int ms)
    {
        std::unique_lock lock(m_mutex);
        if (m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done; }) || !m_attachment)
            return;
        m_fired = true;
        Firebird::CheckStatusWrapper status(Firebird::fb_get_master_interface()->getStatus());
        m_attachment->cancelOperation(&status, fb_cancel_raise);
        status.dispose();
    }

    Firebird::IAttachment *m_attachment;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::atomic<bool> m_fired = false;
    std::thread m_thread;
};

// Runs `fn` in a write transaction until it commits; collisions are retried with a
// growing, jittered pause until `retryMs` have passed.
template<class F>
void withRetry(qv::db::Connection &connection, int retryMs, F &&fn)
{
    QElapsedTimer clock;
    clock.start();
    const Watchdog watchdog(connection, retryMs + kEngineGraceMs);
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
            if (!collided(e) || watchdog.fired() || clock.elapsed() + pauseMs > retryMs)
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
