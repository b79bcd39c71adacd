// The bytes of one small run in each printer language, as a network printer on
// 127.0.0.1 receives them, compared with the expected files beside this test.
#include "rotulex/labelrun.h"

#include "qv/labelprinter/labelprinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace rotulex;
using namespace qv::etq;

namespace {

std::vector<Product> products()
{
    return {
        {7, QStringLiteral("AÇÚCAR CRISTAL 5KG"), 21.9, QStringLiteral("7891000315507"), QStringLiteral("UN"), 2},
        {8, QStringLiteral("CAFÉ ^TORRADO~ \"EXTRA\" 500G"), 1234.5, QStringLiteral("7891234567895"), QStringLiteral("PC"), 1},
    };
}

QString visible(const QByteArray &b)
{
    QString s;
    for (unsigned char c : b) {
        if (c == '\n')
            s += QStringLiteral("\\n\n");
        else if (c == '\r')
            s += QStringLiteral("\\r\n");
        else if (c < 0x20 || c >= 0x7F)
            s += QStringLiteral("<%1>").arg(int(c), 2, 16, QLatin1Char('0'));
        else
            s += QChar(c);
    }
    return s;
}

// Runs the labels through a printer on a TCP port of this machine and returns what the
// listener received.
QByteArray receivedOverTcp(Model model, int columns, SingleVariant variant, bool perStockUnit, int gap = 0)
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));

    PrinterConfig c;
    c.model = model;
    c.port = QStringLiteral("TCP:127.0.0.1:%1").arg(server.serverPort());
    c.leftMargin = 10;
    c.codePage = CodePage::Cp850;
    CommandLabelPrinter printer;
    printer.setConfig(c);
    printer.activate();

    RunOptions o;
    o.columns = columns;
    o.model = model;
    o.variant = variant;
    o.perStockUnit = perStockUnit;
    o.columnGap = gap;
    const std::vector<Product> ps = products();
    const RunResult r = printPlan(printer, planLabels(ps, columns, perStockUnit), ps, o);
    EXPECT_EQ(r.sent, r.labels);

    EXPECT_TRUE(server.waitForNewConnection(3000));
    QTcpSocket *peer = server.nextPendingConnection();
    if (!peer)
        return {};
    QByteArray data;
    for (;;) {
        data += peer->readAll();
        if (peer->state() != QAbstractSocket::ConnectedState && peer->bytesAvailable() == 0)
            break;
        if (!peer->waitForReadyRead(2000) && peer->state() == QAbstractSocket::ConnectedState)
            break;
    }
    data += peer->readAll();
    return data;
}

QByteArray expectedFile(const QString &name)
{
    QFile f(QStringLiteral("expected/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

void compare(const QByteArray &actual, const QString &name)
{
    const QByteArray expected = expectedFile(name);
    if (actual != expected) {
        QFile out(QDir::temp().filePath(QStringLiteral("rotulex-actual-") + name));
        if (out.open(QIODevice::WriteOnly))
            out.write(actual);
    }
    EXPECT_EQ(visible(actual).toStdString(), visible(expected).toStdString()) << name.toStdString();
}

} // namespace

TEST(PrinterOutput, ZplOneColumnModeloI)
{
    compare(receivedOverTcp(Model::ZplII, 1, SingleVariant::ModeloI, false), QStringLiteral("run_zpl.zpl"));
}

TEST(PrinterOutput, Epl2OneColumnPerStockUnit)
{
    compare(receivedOverTcp(Model::Epl2, 1, SingleVariant::ModeloI, true), QStringLiteral("run_epl2.epl"));
}

TEST(PrinterOutput, PplaOneColumn)
{
    compare(receivedOverTcp(Model::Ppla, 1, SingleVariant::ModeloII, false), QStringLiteral("run_ppla.ppla"));
}

TEST(PrinterOutput, PplbTwoColumns)
{
    compare(receivedOverTcp(Model::Pplb, 2, SingleVariant::None, false), QStringLiteral("run_pplb.pplb"));
}

TEST(PrinterOutput, ZplTwoAndThreeColumnsWithGap)
{
    compare(receivedOverTcp(Model::ZplII, 2, SingleVariant::None, false, 5), QStringLiteral("run_zpl_2col_gap5.zpl"));
    compare(receivedOverTcp(Model::EscLabel, 3, SingleVariant::None, false, 5), QStringLiteral("run_zpl_3col_gap5.zpl"));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
