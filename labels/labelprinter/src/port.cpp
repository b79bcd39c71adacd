/*
 * Sends label bytes to a printer or file through one interface, with four ways out: a TCP socket,
 * a device node or pipe, a plain file and a CUPS queue. makePort reads the port text and picks the
 * class without opening anything. The caller then uses open, write, flush and close in that order;
 * flush matters because a socket or serial line may still hold bytes, and the CUPS port submits
 * its job there. Failures are thrown as LabelPrinterError with a text for the user. The time-outs
 * are shared by the socket and device ports.
 */
#include "qv/labelprinter/port.h"

#include "qv/datahome.h"
#include "qv/labelprinter/types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace qv::etq {

namespace {

// Read at the moment of a wait, so a change through setPortTimeouts also affects ports that are
// already open.
PortTimeouts g_timeouts;

[[noreturn]] void fail(const QString &text) { throw LabelPrinterError(text); }

QString sysError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Whole seconds are shown as seconds, the rest in milliseconds: 5000 gives 5 s and 1500 gives 1500
// ms.
QString timeoutText(int ms)
{
    return ms % 1000 == 0 ? QStringLiteral("%1 s").arg(ms / 1000) : QStringLiteral("%1 ms").arg(ms);
}

// What is left in a socket's or terminal's outgoing queue (bytes), or 0 when unknown.
qint64 outgoingQueue(int fd, unsigned long request)
{
    // A closed descriptor or a failed query counts as an empty queue, so the flush loops end
    // instead of waiting for a number they cannot get.
    int n = 0;
    return fd >= 0 && ::ioctl(fd, request, &n) == 0 && n > 0 ? n : 0;
}

// ---------------------------------------------------------------------------------------
class TcpPort : public LabelPort
{
public:
    TcpPort(QString host, quint16 port) : m_host(std::move(host)), m_port(port) {}

    void open() override
    {
        m_socket.connectToHost(m_host, m_port);
        if (!m_socket.waitForConnected(g_timeouts.openMs))
            fail(QStringLiteral("Não foi possível conectar à impressora em %1: %2")
                     .arg(description(), m_socket.errorString()));
        // a small send buffer: what the printer has not taken shows as unsent at once,
        // instead of hundreds of kilobytes vanishing into the system's queue
        m_socket.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 8192);
        m_written = 0;
    }

    void write(const QByteArray &bytes) override
    {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            fail(QStringLiteral("A conexão com a impressora em %1 foi perdida.").arg(description()));
        if (m_socket.write(bytes) != bytes.size())
            fail(QStringLiteral("Falha ao enviar para a impressora em %1: %2").arg(description(), m_socket.errorString()));
        // Counted as soon as Qt has accepted the bytes into its buffer; deliveredBytes subtracts
        // what is still on the way.
        m_written += bytes.size();
        while (m_socket.bytesToWrite() > 0) {
            // The time-out covers one wait for progress and not the whole buffer, so a slow
            // printer may take longer in total as long as it keeps accepting data.
            if (!m_socket.waitForBytesWritten(g_timeouts.writeMs))
                fail(stalledOrError());
        }
    }

    // Waits until the printer has acknowledged every byte (the queue of the system is
    // empty): a printer that takes no data fails here instead of counting as printed.
    void flush() override
    {
        QElapsedTimer idle;
        idle.start();
        qint64 left = unacknowledged();
        while (left > 0) {
            if (m_socket.state() != QAbstractSocket::ConnectedState)
                fail(QStringLiteral("A conexão com a impressora em %1 foi perdida.").arg(description()));
            if (idle.elapsed() >= g_timeouts.writeMs)
                fail(stalledText());
            QThread::msleep(10);
            const qint64 now = unacknowledged();
            // Progress restarts the clock. A queue that falls from 8000 to 6000 bytes earns a new
            // full time-out, while one that stays at 6000 fails when it runs out.
            if (now < left)
                idle.restart();
            left = now;
        }
    }

    qint64 deliveredBytes() const override
    {
        // Bytes can wait in two places, Qt's buffer and the system's queue. With 10000 written,
        // 2000 in the first and 3000 in the second, 5000 have been acknowledged.
        return m_written - m_socket.bytesToWrite() - unacknowledged();
    }

    void close() override
    {
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            return;
        m_socket.disconnectFromHost();
        // With nothing left to send the disconnect can finish at once, and then there is nothing
        // to wait for. Otherwise the wait is limited to two seconds, after which abort drops what
        // remains.
        if (m_socket.state() != QAbstractSocket::UnconnectedState)
            m_socket.waitForDisconnected(2000);
        m_socket.abort();
    }

    QString description() const override { return QStringLiteral("TCP:%1:%2").arg(m_host).arg(m_port); }

private:
    // For a TCP socket SIOCOUTQ counts the bytes that the other side has not acknowledged,
    // including those already sent.
    qint64 unacknowledged() const { return outgoingQueue(int(m_socket.socketDescriptor()), SIOCOUTQ); }

    QString stalledText() const
    {
        return QStringLiteral("A impressora em %1 não recebeu os dados em %2.").arg(description(), timeoutText(g_timeouts.writeMs));
    }

    QString stalledOrError() const
    {
        // A socket that is still connected means that the printer is merely not taking data, for
        // instance while paused; any other state is reported with the socket's own error text.
        if (m_socket.error() == QAbstractSocket::SocketTimeoutError || m_socket.state() == QAbstractSocket::ConnectedState)
            return stalledText();
        return QStringLiteral("Falha ao enviar para a impressora em %1: %2").arg(description(), m_socket.errorString());
    }

    QString m_host;
    quint16 m_port;
    QTcpSocket m_socket;
    qint64 m_written = 0;
};

// ---------------------------------------------------------------------------------------
// A device node (USB line printer, parallel port, serial port) or a named pipe: written
// directly, never blocking for good. Opening waits at most the open time-out (a pipe
// nobody reads, a busy device); each write waits at most the write time-out for the
// device to take more bytes.
class DevicePort : public LabelPort
{
public:
    DevicePort(QString path, int baud) : m_path(std::move(path)), m_baud(baud) {}
    // The descriptor is a plain int, so it has to be closed here when an exception skips the
    // caller's close.
    ~DevicePort() override { close(); }

    void open() override
    {
        if (!QFileInfo::exists(m_path))
            fail(QStringLiteral("A porta %1 não existe neste computador.").arg(m_path));
        const QByteArray name = QFile::encodeName(m_path);
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            // O_NONBLOCK makes a pipe without a reader return ENXIO instead of hanging. O_NOCTTY
            // stops a serial line from becoming the controlling terminal, and O_CLOEXEC keeps the
            // descriptor out of child processes.
            m_fd = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
            if (m_fd >= 0)
                break;
            // Saved at once, because later calls may overwrite errno before the message is built.
            const int err = errno;
            // ENXIO: a pipe that nobody reads (yet); EAGAIN/EBUSY: a device still busy
            const bool waitable = err == ENXIO || err == EAGAIN || err == EBUSY || err == EINTR;
            if (!waitable)
                fail(QStringLiteral("Não foi possível abrir a porta %1: %2").arg(m_path, sysError(err)));
            // Checked after an attempt, so the port is tried at least once even with a very short
            // time-out.
            if (waited.elapsed() >= g_timeouts.openMs)
                fail(QStringLiteral("A impressora na porta %1 não respondeu em %2.").arg(m_path, timeoutText(g_timeouts.openMs)));
            QThread::msleep(20);
        }
        m_written = 0;
        // A terminal would otherwise alter the bytes, for example by adding a carriage return to a
        // line feed; raw mode passes them unchanged. A baud of 0 keeps the speed that the line
        // already has.
        if (::isatty(m_fd)) {
            termios t{};
            if (::tcgetattr(m_fd, &t) == 0) {
                ::cfmakeraw(&t);
                if (m_baud > 0) {
                    const speed_t sp = speedFor(m_baud);
                    ::cfsetispeed(&t, sp);
                    ::cfsetospeed(&t, sp);
                }
                ::tcsetattr(m_fd, TCSANOW, &t);
            }
        }
    }

    void write(const QByteArray &bytes) override
    {
        const char *p = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            // The device may take just part of the data, so the pointer and the remainder move on
            // by what was accepted, and m_written stays exact if a later round fails.
            const ssize_t n = ::write(m_fd, p, size_t(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN) {
                    pollfd pfd{m_fd, POLLOUT, 0};
                    const int r = ::poll(&pfd, 1, g_timeouts.writeMs);
                    if (r == 0)
                        fail(QStringLiteral("A impressora na porta %1 não recebeu os dados em %2.")
                                 .arg(m_path, timeoutText(g_timeouts.writeMs)));
                    // An error or hang-up with no room to write means that the reader is gone. In
                    // the other cases, a poll cut short by a signal among them, the loop goes back
                    // to ::write, which reports any real error.
                    if (r > 0 && (pfd.revents & (POLLERR | POLLHUP)) && !(pfd.revents & POLLOUT))
                        fail(QStringLiteral("Falha ao enviar para a porta %1: a impressora fechou a conexão.").arg(m_path));
                    continue;
                }
                fail(QStringLiteral("Falha ao enviar para a porta %1: %2").arg(m_path, sysError(errno)));
            }
            p += n;
            left -= n;
            m_written += n;
        }
    }

    // A serial line: waits (bounded) until the bytes have left the computer.
    void flush() override
    {
        // Pipes and line printers have no terminal queue to ask about; for them the work ended
        // when write returned.
        if (m_fd < 0 || !::isatty(m_fd))
            return;
        QElapsedTimer idle;
        idle.start();
        qint64 left = outgoingQueue(m_fd, TIOCOUTQ);
        while (left > 0) {
            if (idle.elapsed() >= g_timeouts.writeMs)
                fail(QStringLiteral("A impressora na porta %1 não recebeu os dados em %2.")
                         .arg(m_path, timeoutText(g_timeouts.writeMs)));
            QThread::msleep(10);
            const qint64 now = outgoingQueue(m_fd, TIOCOUTQ);
            if (now < left)
                idle.restart();
            left = now;
        }
    }

    qint64 deliveredBytes() const override
    {
        // A serial line subtracts what is still queued in the system; for other devices an
        // accepted byte counts as delivered.
        return m_fd >= 0 && ::isatty(m_fd) ? m_written - outgoingQueue(m_fd, TIOCOUTQ) : m_written;
    }

    void close() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Marks the port as closed, so a second call, such as the one from the destructor, does
        // not close a descriptor number that may since belong to something else.
        m_fd = -1;
    }

    QString description() const override { return m_path; }

private:
    static speed_t speedFor(int baud)
    {
        switch (baud) {
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        // 9600 itself also arrives here, as does a rate that is not in the list.
        default: return B9600;
        }
    }

    QString m_path;
    int m_baud = 0;
    int m_fd = -1;
    qint64 m_written = 0;
};

// ---------------------------------------------------------------------------------------
// A file: the commands of one run replace what it held.
class FilePort : public LabelPort
{
public:
    explicit FilePort(QString path) : m_file(std::move(path)) {}

    void open() override
    {
        const QFileInfo fi(m_file.fileName());
        // Creates missing folders first. If that does not work, the open below fails and gives the
        // message.
        QDir().mkpath(fi.absolutePath());
        m_written = 0;
        // Unbuffered, so the count from write is what the system took and not what sits in Qt's
        // buffer.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            fail(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(m_file.fileName(), m_file.errorString()));
    }

    void write(const QByteArray &bytes) override
    {
        const qint64 n = m_file.write(bytes);
        // A partial write is counted before the failure is thrown, so deliveredBytes stays correct
        // afterwards.
        if (n > 0)
            m_written += n;
        if (n != bytes.size())
            fail(QStringLiteral("Falha ao gravar no arquivo %1: %2").arg(m_file.fileName(), m_file.errorString()));
    }

    qint64 deliveredBytes() const override { return m_written; }

    void flush() override
    {
        if (!m_file.flush())
            fail(QStringLiteral("Falha ao gravar no arquivo %1: %2").arg(m_file.fileName(), m_file.errorString()));
    }

    void close() override { m_file.close(); }
    QString description() const override { return m_file.fileName(); }

private:
    QFile m_file;
    qint64 m_written = 0;
};

// ---------------------------------------------------------------------------------------
// A CUPS queue in raw mode: each buffer is one print job handed to `lp` on its standard
// input; the queue name is one argument of the list (never through a shell).
class CupsPort : public LabelPort
{
public:
    explicit CupsPort(QString queue) : m_queue(std::move(queue)) {}

    void open() override
    {
        // The first character cannot be a hyphen, so lp cannot take the queue name for an option.
        // An empty name fails too.
        static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.@-]*$"));
        if (!valid.match(m_queue).hasMatch())
            fail(QStringLiteral("Nome de impressora inválido: \"%1\".").arg(m_queue));
        const QString lp = lpProgram();
        // findExecutable searches the PATH for a bare name; the second test covers a program given
        // by its path.
        if (QStandardPaths::findExecutable(lp).isEmpty() && !QFileInfo(lp).isExecutable())
            fail(QStringLiteral("O programa de impressão \"%1\" (CUPS) não está instalado.").arg(lp));
        m_data.clear();
    }

    // Nothing is sent yet, so a refusal by the printer shows up in flush and not here.
    void write(const QByteArray &bytes) override { m_data += bytes; }

    void flush() override
    {
        if (m_data.isEmpty())
            return;
        QProcess p;
        p.start(lpProgram(), {QStringLiteral("-d"), m_queue, QStringLiteral("-o"), QStringLiteral("raw")});
        if (!p.waitForStarted(5000))
            fail(QStringLiteral("Não foi possível iniciar o programa de impressão: %1").arg(p.errorString()));
        p.write(m_data);
        // Ends the input of lp. Without it the program would go on waiting for data until the
        // time-out below.
        p.closeWriteChannel();
        if (!p.waitForFinished(30000)) {
            p.kill();
            // Waits for the killed process to end, so that p is not destroyed while it is still
            // running.
            p.waitForFinished(2000);
            fail(QStringLiteral("O programa de impressão não respondeu."));
        }
        // Cleared before the result is checked, so a refused job is not sent again by the next
        // flush. A failed start or a time-out leaves the data in place until open or close clears
        // it.
        m_data.clear();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
            fail(QStringLiteral("A impressora %1 recusou o trabalho: %2").arg(m_queue, err.isEmpty() ? QStringLiteral("código %1").arg(p.exitCode()) : err));
        }
    }

    // Drops what was not flushed, so flush has to come first if the data is to be printed.
    void close() override { m_data.clear(); }
    bool collectsUntilFlush() const override { return true; }
    QString description() const override { return QStringLiteral("RAW:") + m_queue; }

private:
    QString m_queue;
    QByteArray m_data;
};

} // namespace

PortTimeouts portTimeouts() { return g_timeouts; }

void setPortTimeouts(const PortTimeouts &t)
{
    // At least 1 ms: a negative value would make poll and the Qt waits block without limit.
    g_timeouts.openMs = std::max(1, t.openMs);
    g_timeouts.writeMs = std::max(1, t.writeMs);
}

// The environment variable replaces the program and is read again at each call; when unset or
// empty, lp is used.
QString lpProgram()
{
    const QByteArray env = qgetenv("QV_LP_PROGRAM");
    return env.isEmpty() ? QStringLiteral("lp") : QString::fromLocal8Bit(env);
}

// The tests run from the most specific form to the least: TCP:, RAW:, then device names, and
// whatever is left is taken as a path. Port names are checked here, but whether the printer exists
// shows up in open.
std::unique_ptr<LabelPort> makePort(const QString &portText)
{
    const QString text = portText.trimmed();
    if (text.isEmpty())
        fail(QStringLiteral("Informe a porta da impressora."));

    if (text.startsWith(QLatin1String("TCP:"), Qt::CaseInsensitive)) {
        QString rest = text.mid(4).trimmed();
        quint16 port = 9100;
        QString host = rest;
        const int colon = rest.lastIndexOf(u':');
        // Splits at the last colon: TCP:printer1:9101 gives host printer1 and port 9101, while
        // TCP:printer1 keeps port 9100. Text that starts with a bracket is taken whole as the
        // host.
        if (colon > 0 && !rest.startsWith(u'[')) {
            bool ok = false;
            const uint p = rest.mid(colon + 1).toUInt(&ok);
            if (!ok || p == 0 || p > 65535)
                fail(QStringLiteral("Porta TCP inválida em \"%1\".").arg(text));
            port = quint16(p);
            host = rest.left(colon);
        }
        if (host.isEmpty())
            fail(QStringLiteral("Informe o endereço da impressora em \"%1\".").arg(text));
        return std::make_unique<TcpPort>(host, port);
    }
    if (text.startsWith(QLatin1String("RAW:"), Qt::CaseInsensitive))
        return std::make_unique<CupsPort>(text.mid(4).trimmed());

    QString device = text;
    // The prefix is simply removed, and the rest follows the same rules as a name given without
    // it.
    if (text.startsWith(QLatin1String("USB:"), Qt::CaseInsensitive))
        device = text.mid(4).trimmed();
    static const QRegularExpression lpt(QStringLiteral("^(LPT|PRN)([1-3]?):?$"), QRegularExpression::CaseInsensitiveOption);
    if (const auto m = lpt.match(device); m.hasMatch()) {
        const int n = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
        // Windows names count from 1 and Linux devices from 0: LPT2 becomes /dev/lp1, and PRN or
        // LPT without a number becomes /dev/lp0.
        return std::make_unique<DevicePort>(QStringLiteral("/dev/lp%1").arg(n - 1), 0);
    }
    static const QRegularExpression serialName(QStringLiteral("^COM([0-9]+):?$"), QRegularExpression::CaseInsensitiveOption);
    // The same shift by one: COM3 becomes /dev/ttyS2, opened at 9600 baud.
    if (const auto m = serialName.match(device); m.hasMatch())
        return std::make_unique<DevicePort>(QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1), 9600);
    if (device.startsWith(QLatin1String("/dev/"))) {
        int baud = 0;
        // An optional speed follows the device: /dev/ttyUSB0:19200 opens /dev/ttyUSB0 at 19200.
        // Without it the baud stays 0 and the line keeps its speed.
        static const QRegularExpression withBaud(QStringLiteral("^(/dev/[^:]+):([0-9]+)$"));
        if (const auto m = withBaud.match(device); m.hasMatch()) {
            device = m.captured(1);
            baud = m.captured(2).toInt();
        }
        return std::make_unique<DevicePort>(device, baud);
    }
    QString path = device;
    if (QFileInfo(path).isRelative())
        path = qv::dataPath(path);
    // a named pipe or a device under another name is written as a device: never a
    // blocking open of something that is not a plain file
    struct stat st {};
    // A path that does not exist yet fails stat and goes to FilePort, which creates it. A
    // directory goes there too, and its open reports the error.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return std::make_unique<DevicePort>(path, 0);
    return std::make_unique<FilePort>(path);
}

QStringList usbPrinterPorts()
{
    QStringList out;
    const QDir dir(QStringLiteral("/dev/usb"));
    // QDir::System is needed because device nodes are not regular files. Without the folder the
    // list is empty. The results, such as USB:/dev/usb/lp0, can be given to makePort as they are.
    for (const QString &name : dir.entryList({QStringLiteral("lp*")}, QDir::System | QDir::Files, QDir::Name))
        out << QStringLiteral("USB:/dev/usb/") + name;
    return out;
}

// Uses the RAW: prefix that makePort expects; the name itself is checked later, in CupsPort::open.
QStringList cupsQueuePorts()
{
    QStringList out;
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        out << QStringLiteral("RAW:") + name;
    return out;
}

} // namespace qv::etq
