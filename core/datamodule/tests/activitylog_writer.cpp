// Test helper: one workstation appending activity-log lines to an operator's open row.
// Arguments: database file, embedded Firebird root, operator code, number of lines, name.
// A line that fails is kept and written before the next one, as the data module does;
// prints "ADIADA" for each such failure, "PERDIDA <line>" for a line never written and
// "FEITO <n>" at the end.
#include "qv/datamodule/activitylog.h"
#include "qv/db/connection.h"
#include "qv/db/environment.h"
#include "qv/db/error.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6) {
        std::fprintf(stderr, "uso: activitylog_writer BANCO RAIZ_FIREBIRD OPERADOR LINHAS NOME\n");
        return 2;
    }
    try {
        qv::db::prepareEmbedded(args.at(2));
        qv::db::ConnectionParams p;
        p.database = args.at(1);
        p.user = QStringLiteral("SYSDBA");
        p.lockTimeoutSeconds = 0; // as the data module's log attachment: no lock waits
        qv::db::Connection c(p);
        const int op = args.at(3).toInt();
        const int lines = args.at(4).toInt();
        // as the data module does: a line that could not be written goes in before the next
        std::vector<qv::datamodule::ActivityWrite> pending;
        int done = 0;
        auto flush = [&] {
            while (!pending.empty()) {
                try {
                    qv::datamodule::appendActivity(c, pending.front());
                } catch (const qv::db::DbError &e) {
                    QStringList codes;
                    for (long code : e.gdsCodes())
                        codes << QString::number(code);
                    std::printf("ADIADA %s: %s [%s]\n", pending.front().text.toUtf8().constData(),
                                e.message().toUtf8().constData(), codes.join(QLatin1Char(',')).toUtf8().constData());
                    return;
                }
                pending.erase(pending.begin());
                ++done;
            }
        };
        for (int i = 0; i < lines; ++i) {
            qv::datamodule::ActivityWrite w;
            w.openRowOf = op;
            w.operatorCode = op;
            w.text = QStringLiteral("%1 %2").arg(args.at(5)).arg(i);
            pending.push_back(w);
            flush();
        }
        for (int attempt = 0; attempt < 3 && !pending.empty(); ++attempt)
            flush();
        for (const auto &w : pending)
            std::printf("PERDIDA %s\n", w.text.toUtf8().constData());
        std::printf("FEITO %d\n", done);
    } catch (const qv::db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
