// The label-printer layer: commands of each language, text encoding, escaping of data,
// barcode checks and the ports (file, device node, TCP on 127.0.0.1).
#include "qv/labelprinter/labelprinter.h"
#include "qv/labelprinter/language.h"
#include "qv/labelprinter/port.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv::etq;

namespace {

// Checks the way from label fields to the bytes a printer receives. The first tests take a
// language from makeLanguage and compare exact command bytes; the later ones drive a
// CommandLabelPrinter through setConfig, activate, startLabel, the fields, finishLabel, print and
// deactivate, and look at what reached a file, a pipe, a socket or a script in place of lp.
// Failures arrive as LabelPrinterError, whose labelsSent tells how many labels left first. The
// shared configuration has a zero left margin and code page 850, so a test sets just what it is
// about. Some tests change process-wide state: environment variables, the file size limit and the
// port timeouts.
PrinterConfig config(Model m)
{
    PrinterConfig c;
    c.model = m;
    c.leftMargin = 0;
    c.codePage = CodePage::Cp850;
    return c;
}

// The horizontal multiplier comes before the vertical one, but the vertical position before the
// horizontal one: text("Q", 35, 20, 2, -3, "X") is 35 wide, 20 high, 2 mm down and 3 mm left of
// the margin. Swapped arguments still compile, as the types are the same.
TextField text(const QString &font, int mh, int mv, double v, double h, const QString &value, bool reverse = false)
{
    TextField f;
    f.font = font;
    f.multH = mh;
    f.multV = mv;
    f.v = v;
    f.h = h;
    f.text = value;
    f.reverse = reverse;
    return f;
}

// Sets the height to 10 and leaves the type and the bar widths at the defaults of BarcodeField; a
// test that needs others changes the returned field.
BarcodeField ean(double v, double h, const QString &data, ShowCode show = ShowCode::Yes)
{
    BarcodeField b;
    b.v = v;
    b.h = h;
    b.data = data;
    b.height = 10;
    b.show = show;
    return b;
}

// A file that cannot be opened reads as empty, so a comparison with expected bytes fails instead
// of stopping the test, but a missing file and an empty one look alike.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// For 789100031550 the digits in odd places add up to 22 and those in even places to 17; 22 + 3 *
// 17 = 73, and 7 more reach the next multiple of ten, so 7 is the valid last digit and 8 is not.
TEST(Ean13, CheckDigit)
{
    EXPECT_TRUE(isValidEan13(QStringLiteral("7891000315507")));
    EXPECT_TRUE(isValidEan13(QStringLiteral("4006381333931")));
    EXPECT_FALSE(isValidEan13(QStringLiteral("7891000315508")));
    EXPECT_FALSE(isValidEan13(QStringLiteral("789100031550")));
    EXPECT_FALSE(isValidEan13(QStringLiteral("78910003155070")));
    EXPECT_FALSE(isValidEan13(QStringLiteral("789100031550X")));
    // The result has 12 digits whether the check digit was given or not. A given one is verified
    // before it is dropped, so a wrong thirteenth digit throws instead of being cut off silently.
    EXPECT_EQ(barcodeData(BarcodeType::Ean13, QStringLiteral("7891000315507")), QStringLiteral("789100031550"));
    EXPECT_EQ(barcodeData(BarcodeType::Ean13, QStringLiteral("789100031550")), QStringLiteral("789100031550"));
    EXPECT_THROW(barcodeData(BarcodeType::Ean13, QStringLiteral("7891000315508")), LabelPrinterError);
    EXPECT_THROW(barcodeData(BarcodeType::Ean13, QString()), LabelPrinterError);
    // Lower case is raised because Code 39 has capitals only, and the asterisk is refused because
    // it is the start and stop mark of that code.
    EXPECT_EQ(barcodeData(BarcodeType::Code39, QStringLiteral("abc-1")), QStringLiteral("ABC-1"));
    EXPECT_THROW(barcodeData(BarcodeType::Code39, QStringLiteral("A*B")), LabelPrinterError);
}

TEST(Encoding, CodePagesOfTheLanguages)
{
    const QString s = QStringLiteral("AÇÚCAR São €");
    // The literal is split before CAR because a hexadecimal escape takes as many hex digits as
    // follow, and C and A are hex digits. The euro sign does not exist in code page 850 and
    // becomes a question mark; in 1252 it is 0x80.
    EXPECT_EQ(encodeCodePage(s, CodePage::Cp850), QByteArray("A\x80\xE9" "CAR S\xC6o ?"));
    EXPECT_EQ(encodeCodePage(s, CodePage::Cp1252), QByteArray("A\xC7\xDA" "CAR S\xE3o \x80"));
    EXPECT_EQ(encodeCodePage(QStringLiteral("ç"), CodePage::Cp437), QByteArray("\x87"));
    // Line breaks and tabs become spaces, so text data cannot end a command line early.
    EXPECT_EQ(encodeCodePage(QStringLiteral("a\nb\tc"), CodePage::Cp850), QByteArray("a b c"));
    // With the last argument true the text goes out as UTF-8, although no code page is chosen.
    EXPECT_EQ(encodeCodePage(QStringLiteral("ção"), CodePage::None, true), QStringLiteral("ção").toUtf8());
}

// Millimetres become dots at 8 per mm, or 12 at 300 dpi. With margin 10, h = -3 gives (10 - 3) * 8
// = 56; with margin 0 it would be -24 and is held at 0. At 300 dpi, h = 46 gives 552 and v = 13
// gives 156.
TEST(Zpl, PositionsInDotsWithMarginResolutionAndClamp)
{
    PrinterConfig c = config(Model::ZplII);
    c.leftMargin = 10;
    auto zpl = makeLanguage(c);
    EXPECT_EQ(zpl->text(text("Q", 35, 20, 2, -3, "X")), QByteArray("^FO56,16^AQN,20,35^FDX^FS\n"));
    // The language is made again after each change of the configuration, so the test does not
    // depend on whether an existing one would see the change.
    c.leftMargin = 0;
    zpl = makeLanguage(c);
    EXPECT_EQ(zpl->text(text("Q", 35, 20, 2, -3, "X")), QByteArray("^FO0,16^AQN,20,35^FDX^FS\n"));
    c.dpi = Dpi::Dpi300;
    zpl = makeLanguage(c);
    EXPECT_EQ(zpl->text(text("G", 55, 100, 13, 46, "9")), QByteArray("^FO552,156^AGN,100,55^FD9^FS\n"));
}

// The ZPL command wants the font height before the width, so multV is written first. These
// expectations run with the EscLabel model, which speaks the same commands as ZplII here.
TEST(Zpl, FieldsOfEachKind)
{
    auto zpl = makeLanguage(config(Model::EscLabel));
    EXPECT_EQ(zpl->text(text("T", 10, 10, 3, 3, "AÇÚCAR", true)),
              QByteArray("^FO24,24^ATN,10,10^FR^FDA\x80\xE9" "CAR^FS\n"));
    // ^ and ~ in data would start commands: they go through ^FH
    EXPECT_EQ(zpl->text(text("0", 20, 20, 0, 0, "A^XZ~JR_B")), QByteArray("^FO0,0^A0N,20,20^FH_^FDA_5EXZ_7EJR_5FB^FS\n"));
    // numbered fonts given as magnifications print with the scalable font
    EXPECT_EQ(zpl->text(text("2", 2, 2, 3, 3, "X")), QByteArray("^FO24,24^A0N,32,20^FDX^FS\n"));
    // The same font 2 with 15 and 40 is taken as a size in dots, unlike the 2 and 2 above, which
    // become 32 high and 20 wide.
    EXPECT_EQ(zpl->text(text("2", 15, 40, 20, 3, "X")), QByteArray("^FO24,160^A0N,40,15^FDX^FS\n"));
    EXPECT_EQ(zpl->barcode(ean(13, 5, "7891000315507")), QByteArray("^FO40,104^BY2,2.0,80^BEN,80,Y,N^FD789100031550^FS\n"));
    // A wide value of 20 comes out as ratio 3.0, the largest that ^BY takes, and ShowCode::No
    // turns the printed digits off with N.
    BarcodeField wide = ean(6, 0, "7891000315507", ShowCode::No);
    wide.wide = 20;
    wide.height = 9;
    EXPECT_EQ(zpl->barcode(wide), QByteArray("^FO0,48^BY2,3.0,72^BEN,72,N,N^FD789100031550^FS\n"));
    // The border is the larger of the two thicknesses: 5 and 0 give 5 * 8 = 40 dots. That equals
    // the box height, so the box prints as a solid bar, which reversed text can then cut through.
    EXPECT_EQ(zpl->box({3, 3, 90, 5, 5, 0, 4}), QByteArray("^FO24,24^GB720,40,40,B,4^FS\n"));
    EXPECT_EQ(zpl->box({13, 32, 56, 17, 1, 1, 0}), QByteArray("^FO256,104^GB448,136,8,B,0^FS\n"));
    EXPECT_EQ(zpl->line({1, 1, 50, 0.5}), QByteArray("^FO8,8^GB400,4,4^FS\n"));
    // The advance of 5 leaves no trace in ZPL; just the number of copies is written.
    EXPECT_EQ(zpl->labelEnd(2, 5), QByteArray("^PQ2\n^XZ\n"));
    EXPECT_THROW(zpl->barcode(ean(1, 1, "123")), LabelPrinterError);
}

// A temperature of 45 is held at 30, the top of the ~SD range. Label sizes are in millimetres, so
// 100 by 30 gives ^PW800 and ^LL240. Darkness and back feed go out once per job, the other
// settings with each label.
TEST(Zpl, LabelSetUpFollowsTheSettings)
{
    PrinterConfig c = config(Model::ZplII);
    c.speed = 4;
    c.origin = Origin::Bottom;
    c.clearMemory = false;
    c.codePage = CodePage::Cp1252;
    c.labelWidth = 100;
    c.labelHeight = 30;
    c.temperature = 45;
    c.backFeed = BackFeed::Off;
    auto zpl = makeLanguage(c);
    EXPECT_EQ(zpl->jobStart(), QByteArray("~SD30\n~JSO\n"));
    EXPECT_EQ(zpl->labelStart(), QByteArray("^XA\n^CI27\n^PR4\n^POI\n^MCN\n^PW800\n^LL240\n"));
}

// Quotes and backslashes in the data get a backslash in front, because a bare quote would end the
// EPL2 string. The left margin of 2 is added before the conversion: (2 + 3) * 8 = 40.
TEST(Epl2, FieldsAndQuoting)
{
    PrinterConfig c = config(Model::Epl2);
    c.leftMargin = 2;
    auto epl = makeLanguage(c);
    EXPECT_EQ(epl->text(text("2", 1, 2, 2, 3, "CAIXA 10\" \\ A", true)),
              QByteArray("A40,16,0,2,1,2,R,\"CAIXA 10\\\" \\\\ A\"\n"));
    // letters are fonts of the other languages: the standard font 2 prints them
    EXPECT_EQ(epl->text(text("T", 9, 12, 0, 0, "X")), QByteArray("A16,0,0,2,8,9,N,\"X\"\n"));
    EXPECT_EQ(epl->barcode(ean(10, 3, "7891000315507", ShowCode::Default)),
              QByteArray("B40,80,0,E30,2,2,80,B,\"789100031550\"\n"));
    // EPL2 boxes are given by two corners, not by a size: the left edge is (2 + 32) * 8 = 272 and
    // the right one 272 + 56 * 8 = 720; the top is 80 and the bottom 80 + 13 * 8 = 184.
    EXPECT_EQ(epl->box({10, 32, 56, 13, 1, 1, 0}), QByteArray("X272,80,8,720,184\n"));
    EXPECT_EQ(epl->labelEnd(1, 9), QByteArray("P1\n"));
}

// Positions are four digits in tenths of a millimetre, row before column: v = 12 gives 0120, and h
// = 50 with margin 10 gives 0600. The fields have fixed widths, so a missing zero would shift the
// rest of the record.
TEST(Ppla, RecordsInTenthsOfMillimetre)
{
    PrinterConfig c = config(Model::Ppla);
    c.leftMargin = 10;
    auto ppla = makeLanguage(c);
    EXPECT_EQ(ppla->text(text("3", 4, 4, 12, 50, "R$ 1,00")), QByteArray("134400001200600R$ 1,00\r"));
    // Reverse is a mode that stays on in the printer, so the record is enclosed by A5 and A2;
    // without the second, later fields would print reversed too.
    EXPECT_EQ(ppla->text(text("2", 2, 2, 3, 3, "X", true)), QByteArray("A5\r122200000300130X\rA2\r"));
    // A multiplier has one character only, so values above 9 go on with letters: 12 is written as
    // C. The letter font Q falls back to font 2.
    EXPECT_EQ(ppla->text(text("Q", 12, 1, 0, 0, "X")), QByteArray("12C100000000100X\r"));
    EXPECT_EQ(ppla->barcode(ean(13, 5, "7891000315507")), QByteArray("1F2210001300150789100031550\r"));
    // The case of the letter tells whether the digits are printed below the bars: F with them, f
    // without.
    EXPECT_EQ(ppla->barcode(ean(13, 5, "7891000315507", ShowCode::No)), QByteArray("1f2210001300150789100031550\r"));
    EXPECT_EQ(ppla->box({10, 32, 56, 13, 1, 1, 0}), QByteArray("1X1100001000420B560130010010\r"));
    EXPECT_EQ(ppla->labelEnd(1, 0), QByteArray("Q0001\rE\r"));
    // The advance adds a command of its own after the label, and an advance of 0 writes nothing.
    EXPECT_EQ(ppla->labelEnd(3, 25), QByteArray("Q0003\rE\r\x02" "f025\r"));
    EXPECT_EQ(ppla->jobStart(), QByteArray("\x02Q\r\x02ySPM\r"));
}

// The refused activation must leave the printer inactive, and both starting a label and printing
// must then throw rather than be ignored.
TEST(CommandPrinter, RefusesWithoutModelOrActivation)
{
    CommandLabelPrinter p;
    PrinterConfig c = config(Model::None);
    QTemporaryDir dir;
    c.port = dir.filePath("out.txt");
    p.setConfig(c);
    EXPECT_THROW(p.activate(), LabelPrinterError);
    EXPECT_FALSE(p.isActive());
    EXPECT_THROW(p.startLabel(), LabelPrinterError);
    EXPECT_THROW(p.print(1, 0), LabelPrinterError);
}

// The port is opened again in each run and starts from an empty file, so only RUN 1 is left. A
// port that appended would leave both runs in it.
TEST(CommandPrinter, FilePortReceivesEachRunAfresh)
{
    QTemporaryDir dir;
    // Must be set before activate, since the relative port name is resolved against this
    // directory.
    qputenv("QUORVEL_HOME", dir.path().toUtf8());
    CommandLabelPrinter p;
    PrinterConfig c = config(Model::Epl2);
    c.port = QStringLiteral("teste.txt"); // relative: in the data home
    p.setConfig(c);
    for (int run = 0; run < 2; ++run) {
        p.activate();
        p.startLabel();
        p.printText(text("2", 1, 1, 1, 1, QStringLiteral("RUN %1").arg(run)));
        p.finishLabel(2, 0);
        EXPECT_EQ(p.pendingLabels(), 2);
        // The count returned is that of the labels, copies included: finishLabel asked for 2, and
        // that gives P2 and a result of 2 although print is called with 1.
        EXPECT_EQ(p.print(1, 0), 2);
        p.deactivate();
    }
    const QByteArray out = readAll(dir.filePath("teste.txt"));
    EXPECT_EQ(out, QByteArray("\nN\nD10\nZT\nI8,1,001\nA8,8,0,2,1,1,N,\"RUN 1\"\nP2\n"));
}

TEST(CommandPrinter, LogKeepsActivationsPrintsFailuresAndDeactivations)
{
    QTemporaryDir dir;
    const QString logPath = dir.filePath("etq.txt");
    CommandLabelPrinter p;
    p.setLogFile(logPath);
    PrinterConfig c = config(Model::None);
    c.port = dir.filePath("out.txt");
    p.setConfig(c);
    // The attempt is logged before it fails, so this one call leaves two events: the activation
    // and its failure.
    EXPECT_THROW(p.activate(), LabelPrinterError);

    c.model = Model::Epl2;
    p.setConfig(c);
    p.activate();
    p.startLabel();
    p.printText(text("2", 1, 1, 1, 1, QStringLiteral("ARROZ")));
    p.finishLabel(1, 0);
    EXPECT_EQ(p.print(1, 0), 1);
    p.deactivate();
    p.deactivate(); // already inactive: nothing more in the log

    const QStringList lines = QString::fromUtf8(readAll(logPath)).split(u'\n', Qt::SkipEmptyParts);
    // Drops what stands before the first " - " of a line. An index out of range gives an empty
    // string, so a short log fails the checks instead of crashing.
    auto event = [&lines](int i) { return lines.value(i).section(QStringLiteral(" - "), 1); };
    ASSERT_GE(lines.size(), 5) << readAll(logPath).toStdString();
    EXPECT_TRUE(event(0).startsWith(QStringLiteral("Ativar: modelo etqNenhum"))) << event(0).toStdString();
    EXPECT_TRUE(event(1).startsWith(QStringLiteral("Falha ao ativar: "))) << event(1).toStdString();
    EXPECT_TRUE(event(2).startsWith(QStringLiteral("Ativar: modelo etqEpl2, porta ")));
    EXPECT_TRUE(event(3).startsWith(QStringLiteral("Imprimir: 1 etiqueta(s), "))) << event(3).toStdString();
    // the commands sent follow the print line
    EXPECT_TRUE(readAll(logPath).contains(readAll(dir.filePath("out.txt"))));
    // The sent commands take up several lines of the log, so the last event is found from the end
    // and not by a fixed index.
    EXPECT_EQ(event(int(lines.size()) - 1), QStringLiteral("Desativar"));
    EXPECT_EQ(lines.filter(QStringLiteral(" - Desativar")).size(), 1);
}

TEST(CommandPrinter, PartialSendReportsTheLabelsThatWentOut)
{
    QTemporaryDir dir;
    CommandLabelPrinter p;
    PrinterConfig c = config(Model::ZplII);
    c.port = dir.filePath("limited.zpl");
    p.setConfig(c);
    p.activate();
    QByteArray one;
    // The three texts have the same length, so the size worked out below for label 0 holds for
    // each of them.
    for (int i = 0; i < 3; ++i) {
        p.startLabel();
        p.printText(text("0", 20, 20, 1, 1, QStringLiteral("ETIQUETA %1").arg(i)));
        p.finishLabel(1, 0);
    }
    // the file may grow to hold the set-up and a label and a half only
    const auto zpl = makeLanguage(c);
    // The same language writes the commands again to learn their size, so the limit follows if the
    // commands change.
    const int jobStart = int(zpl->jobStart().size());
    const int label = int((zpl->labelStart() + zpl->text(text("0", 20, 20, 1, 1, QStringLiteral("ETIQUETA 0")))
                           + zpl->labelEnd(1, 0)).size());
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Growing a file past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error the port can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = old;
    // Set-up, one label and half of the next fit, so exactly one label is complete. Only the soft
    // limit is lowered, which lets the process raise it again afterwards.
    lim.rlim_cur = rlim_t(jobStart + label + label / 2);
    setrlimit(RLIMIT_FSIZE, &lim);
    int sent = -1;
    try {
        p.print(1, 0);
    } catch (const LabelPrinterError &e) {
        sent = e.labelsSent();
    }
    // The limit holds for the whole process, so it is put back before the check, ahead of anything
    // else that writes a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(sent, 1);
}

// The first port fails when opened and the second only when written to: /dev/full opens normally,
// but each write reports a full device. Nothing left, so the count is 0.
TEST(CommandPrinter, DevicePortErrors)
{
    CommandLabelPrinter p;
    PrinterConfig c = config(Model::Epl2);
    c.port = QStringLiteral("USB:/dev/usb/lp97");
    p.setConfig(c);
    try {
        p.activate();
        FAIL();
    } catch (const LabelPrinterError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("/dev/usb/lp97"))) << e.message().toStdString();
    }
    // a device that refuses the bytes
    c.port = QStringLiteral("/dev/full");
    p.setConfig(c);
    p.activate();
    p.startLabel();
    p.printText(text("2", 1, 1, 0, 0, "X"));
    try {
        p.print(1, 0);
        FAIL();
    } catch (const LabelPrinterError &e) {
        EXPECT_EQ(e.labelsSent(), 0);
    }
}

// A TCP port without a number gets 9100, and the prefix may be in lower case. LPT and COM count
// from one but the devices from zero, so LPT1 is lp0 and COM2 is ttyS1. The speed after ttyUSB0 is
// not part of the device name.
TEST(Ports, PortTextsPickTheirKind)
{
    EXPECT_EQ(makePort(QStringLiteral("TCP:10.0.0.5"))->description(), QStringLiteral("TCP:10.0.0.5:9100"));
    EXPECT_EQ(makePort(QStringLiteral("tcp:printer.local:6101"))->description(), QStringLiteral("TCP:printer.local:6101"));
    EXPECT_EQ(makePort(QStringLiteral("LPT1"))->description(), QStringLiteral("/dev/lp0"));
    EXPECT_EQ(makePort(QStringLiteral("COM2"))->description(), QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(makePort(QStringLiteral("USB:/dev/usb/lp0"))->description(), QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(makePort(QStringLiteral("/dev/ttyUSB0:9600"))->description(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(makePort(QStringLiteral("RAW:ZEBRA_GK420"))->description(), QStringLiteral("RAW:ZEBRA_GK420"));
    EXPECT_EQ(makePort(QStringLiteral("/tmp/x.prn"))->description(), QStringLiteral("/tmp/x.prn"));
    // 99999 is above 65535, the highest TCP port.
    EXPECT_THROW(makePort(QStringLiteral("TCP:host:99999")), LabelPrinterError);
    EXPECT_THROW(makePort(QString()), LabelPrinterError);
    // a queue name is one argument of lp, and only a plain name is accepted
    EXPECT_THROW(makePort(QStringLiteral("RAW:-o evil"))->open(), LabelPrinterError);
    EXPECT_THROW(makePort(QStringLiteral("RAW:a;rm -rf x"))->open(), LabelPrinterError);
}

TEST(Ports, CupsQueueGetsTheJobOnStandardInputOfLp)
{
    // a stand-in for lp that records its arguments and input
    QTemporaryDir dir;
    const QString script = dir.filePath("lp");
    {
        // The inner block closes the file before the script is run; until then its text may still
        // be in the buffer, and Linux refuses to run a file open for writing.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // arg fills both %1 with the directory and leaves %s to the shell's printf, which writes
        // one argument per line.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/args'\ncat > '%1/data'\n").arg(dir.path()).toUtf8());
    }
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Stays set from before activate until after deactivate, so it holds whichever step starts the
    // program.
    qputenv("QV_LP_PROGRAM", script.toUtf8());
    CommandLabelPrinter p;
    PrinterConfig c = config(Model::ZplII);
    c.port = QStringLiteral("RAW:Etiquetas_Loja");
    p.setConfig(c);
    p.activate();
    p.startLabel();
    p.printText(text("0", 20, 20, 0, 0, "X"));
    // finishLabel was not called: print closes the open label itself and counts it.
    EXPECT_EQ(p.print(1, 0), 1);
    p.deactivate();
    qunsetenv("QV_LP_PROGRAM");
    // The queue name must arrive as a single argument, and raw keeps CUPS from converting the
    // commands.
    EXPECT_EQ(readAll(dir.filePath("args")), QByteArray("-d\nEtiquetas_Loja\n-o\nraw\n"));
    EXPECT_TRUE(readAll(dir.filePath("data")).contains("^FDX^FS"));
}

TEST(Ports, TcpPrinterThatIsNotThereFailsAtActivation)
{
    // Listening on port 0 lets the system choose a free port; closing the server leaves a number
    // where a connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close(); // nothing listens there now
    CommandLabelPrinter p;
    PrinterConfig c = config(Model::ZplII);
    c.port = QStringLiteral("TCP:127.0.0.1:%1").arg(port);
    p.setConfig(c);
    EXPECT_THROW(p.activate(), LabelPrinterError);
    EXPECT_FALSE(p.isActive());
}

TEST(Ports, TcpPrinterThatDropsTheConnectionReportsNothingSent)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    CommandLabelPrinter p;
    PrinterConfig c = config(Model::ZplII);
    c.port = QStringLiteral("TCP:127.0.0.1:%1").arg(server.serverPort());
    p.setConfig(c);
    p.activate();
    // No event loop runs in these tests, so the server has to be told to wait for the connection.
    // activate could return before that, as the system completes the connection by itself.
    ASSERT_TRUE(server.waitForNewConnection(3000));
    QTcpSocket *peer = server.nextPendingConnection();
    peer->abort();
    p.startLabel();
    p.printText(text("0", 20, 20, 0, 0, QString(4096, u'X')));
    p.finishLabel(1, 0);
    int sent = -1;
    // The first writes after the peer has gone can still succeed, because the system takes the
    // bytes before it learns of the reset. Labels are sent again until an error shows; sent stays
    // -1 until then, and 50 rounds bound the loop.
    for (int attempt = 0; attempt < 50 && sent < 0; ++attempt) {
        try {
            p.startLabel();
            p.printText(text("0", 20, 20, 0, 0, QString(4096, u'Y')));
            p.print(1, 0);
        } catch (const LabelPrinterError &e) {
            sent = e.labelsSent();
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    EXPECT_GE(sent, 0);
}

namespace {

// Short waits for the stalled-printer tests; the defaults come back at the end.
struct ShortTimeouts
{
    // Read by the member initialiser, before the constructor body sets the short waits, so it
    // keeps the earlier values. The destructor restores them even when an ASSERT leaves the test
    // early.
    PortTimeouts old = portTimeouts();
    ShortTimeouts() { setPortTimeouts({400, 400}); }
    ~ShortTimeouts() { setPortTimeouts(old); }
};

// `n` labels of about 300 bytes each, ready to print.
CommandLabelPrinter &fill(CommandLabelPrinter &p, int n)
{
    // The data is capitals only, so nothing needs escaping and the labels have the same size.
    for (int i = 0; i < n; ++i) {
        p.startLabel();
        p.printText(text("0", 20, 20, 1, 1, QString(280, QChar(u'A' + i % 26))));
        p.finishLabel(1, 0);
    }
    return p;
}

// sent comes from the result of print or, after a failure, from the exception, so the tests read
// one field in both cases.
struct Outcome
{
    bool failed = false;
    int sent = -1;
    QString message;
    qint64 ms = 0;
};

// The labels are already filled when the clock starts, so ms covers just the sending and its
// waits.
Outcome printAll(CommandLabelPrinter &p)
{
    Outcome o;
    QElapsedTimer t;
    t.start();
    try {
        o.sent = p.print(1, 0);
    } catch (const LabelPrinterError &e) {
        o.failed = true;
        o.sent = e.labelsSent();
        o.message = e.message();
    }
    o.ms = t.elapsed();
    return o;
}

} // namespace

TEST(Ports, TcpPrinterThatTakesNoDataTimesOutWithTheLabelsSent)
{
    ShortTimeouts shortWaits;
    // a printer whose connection is accepted by the system but that never reads: a
    // listening socket with a tiny receive buffer that is never accepted
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Set before listen, so that the connection inherits the small buffer. The 400 labels have to
    // exceed what the buffers on both sides hold, or print would end without an error.
    int small = 2048;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    // The port is left at zero for the system to choose; getsockname reads it back in network
    // order, hence the ntohs below.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);

    CommandLabelPrinter p;
    PrinterConfig c = config(Model::ZplII);
    c.port = QStringLiteral("TCP:127.0.0.1:%1").arg(ntohs(addr.sin_port));
    p.setConfig(c);
    p.activate();
    const Outcome o = printAll(fill(p, 400));
    ::close(fd);
    EXPECT_TRUE(o.failed);
    EXPECT_GE(o.sent, 0);
    EXPECT_LT(o.sent, 400);
    EXPECT_LT(o.ms, 5000);
    EXPECT_TRUE(o.message.contains(QStringLiteral("não recebeu os dados"))) << o.message.toStdString();
}

// Opening a pipe for writing waits for a reader, or fails at once if the open is non-blocking.
// Activation must give up after its timeout rather than hang.
TEST(Ports, NamedPipeNobodyReadsFailsAtActivationInTime)
{
    ShortTimeouts shortWaits;
    QTemporaryDir dir;
    const QString fifo = dir.filePath("impressora");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    CommandLabelPrinter p;
    PrinterConfig c = config(Model::Epl2);
    c.port = fifo;
    p.setConfig(c);
    QElapsedTimer t;
    t.start();
    try {
        p.activate();
        FAIL() << "a pipe nobody reads cannot be opened";
    } catch (const LabelPrinterError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("não respondeu"))) << e.message().toStdString();
    }
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_FALSE(p.isActive());
}

TEST(Ports, NamedPipeThatStopsReadingTimesOutWithTheLabelsSent)
{
    ShortTimeouts shortWaits;
    QTemporaryDir dir;
    const QString fifo = dir.filePath("impressora");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A non-blocking reader opens without waiting for a writer, and its presence lets activate
    // open the other end. It stays open but unread during print, so the pipe fills up instead of
    // breaking.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    CommandLabelPrinter p;
    PrinterConfig c = config(Model::ZplII);
    c.port = fifo;
    p.setConfig(c);
    p.activate();
    const Outcome o = printAll(fill(p, 1000));
    // what the pipe holds is all the printer took
    char buf[4096];
    qint64 held = 0;
    // Ends when the pipe is empty; a blocking descriptor could wait here for more data.
    for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;)
        held += n;
    ::close(reader);
    EXPECT_TRUE(o.failed);
    EXPECT_GT(o.sent, 0);
    EXPECT_LT(o.sent, 1000);
    // A label has 280 letters plus its commands, so more than 290 bytes. The labels reported as
    // sent must therefore fit into what was read back, which catches a count that includes labels
    // never written.
    EXPECT_LE(o.sent * 290, held);
    EXPECT_LT(o.ms, 5000);
    EXPECT_TRUE(o.message.contains(QStringLiteral("não recebeu os dados"))) << o.message.toStdString();
}

int main(int argc, char **argv)
{
    // The Qt network classes expect an application object, so it is made before the tests and
    // lives until they end.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
