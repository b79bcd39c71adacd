// Test helper: one workstation appending activity-log lines to an operator's open row.
// Arguments: database file, embedded Firebird root, operator code, number of lines, name.
// Prints "PERDIDA <line>" for a line that could not be written and "FEITO <n>" at the end.
#include "qv/datamodule/activitylog.h"
#include "qv/db/connection.h"
#include "qv/db/environment.h"
#include "qv/db/error.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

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
        int done = 0;
        for (int i = 0; i < lines; ++i) {
            qv::datamodule::ActivityWrite w;
            w.openRowOf = op;
            w.operatorCode = op;
            w.text = QStringLiteral("%1 %2").arg(args.at(5)).arg(i);
            try {
                qv::datamodule::appendActivity(c, w);
                ++done;
            } catch (const qv::db::DbError &e) {
                QStringList codes;
                for (long code : e.gdsCodes())
                    codes << QString::number(code);
                std::printf("PERDIDA %d %s [%s]\n", i, e.message().toUtf8().constData(),
                            codes.join(QLatin1Char(',')).toUtf8().constData());
            }
        }
        std::printf("FEITO %d\n", done);
    } catch (const qv::db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
