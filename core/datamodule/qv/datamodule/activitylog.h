#pragma once
// The operators' activity log: one MONIT row per login of an operator, whose text grows
// by one time-stamped line per action.
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace qv::db { class Connection; }

namespace qv::datamodule {

// "ÀS HH:MM:SS" + two blanks + text + CR LF.
QString activityLine(const QTime &time, const QString &text);

struct ActivityWrite
{
    // Operator whose open row (DATAOFF_MON null) receives the line; none before anyone
    // logged in, which inserts a new row for every write.
    std::optional<int> openRowOf;
    int operatorCode = 0;      // CODUSU_MON written with the line
    QString text;
    bool closeRow = false;     // also set DATAOFF_MON (the main window is closing)
    QDate today = QDate::currentDate();
    QTime now = QTime::currentTime();
};

// How long a line keeps trying while other workstations write the same row.
inline constexpr int kActivityRetryMs = 10000;

// Appends one line in one statement (the text is extended by the database, never read
// and written back), so writers on other workstations never lose each other's lines.
// A collision with another writer of the row (update conflict, deadlock, lock time-out)
// rolls back and tries again after a short pause that grows (1, 2, 4 ... 32 ms, with a
// random part so that colliding writers spread out), for at most `retryMs` in all.
// Throws DbError when the line could not be written (any other error, or still colliding
// when the time is up).
void appendActivity(qv::db::Connection &connection, const ActivityWrite &write, int retryMs = kActivityRetryMs);

} // namespace qv::datamodule
