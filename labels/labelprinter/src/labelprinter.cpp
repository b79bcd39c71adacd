/*
 * Buffers labels as printer command bytes and sends them to a port in one go, or records the same
 * calls as text. On the command side, activation pairs a language object, which produces bytes,
 * with an open port, which takes them. Fields grow the bytes of one open label, closing it queues
 * them with their copy count, and printing writes the queue behind a single job header. Every
 * drawing or printing call needs a prior successful activation, and deactivation drops whatever is
 * still unsent. The recording side needs neither language nor port and keeps only the lines and a
 * few counters.
 */
#include "qv/labelprinter/labelprinter.h"

#include "qv/labelprinter/language.h"
#include "qv/labelprinter/port.h"

#include <QDateTime>
#include <QFile>

namespace qv::etq {

// =======================================================================================
// CommandLabelPrinter

CommandLabelPrinter::CommandLabelPrinter() = default;
// Virtual dispatch in a destructor stops at this class, so this runs the deactivate() below, not
// an override in a subclass.
CommandLabelPrinter::~CommandLabelPrinter() { deactivate(); }

void CommandLabelPrinter::log(const QString &event, const QByteArray &data) const
{
    if (m_logFile.isEmpty())
        return;
    QFile f(m_logFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return; // a log that cannot be written never stops the printing
    f.write(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz")).toUtf8() + " - "
            + event.toUtf8() + '\n');
    if (!data.isEmpty()) {
        f.write(data);
        // Command data need not end in a line feed; without this one the next entry's timestamp
        // would land on the same line as the data.
        if (!data.endsWith('\n'))
            f.write("\n");
    }
}

void CommandLabelPrinter::activate()
{
    // Closes the old port first, so activating twice never holds two ports; labels not yet sent
    // are lost here.
    deactivate();
    log(QStringLiteral("Ativar: modelo %1, porta %2").arg(modelNames().value(int(m_config.model)), m_config.port));
    try {
        // Both objects stay local until open() succeeds. If any step throws, the members remain
        // null and m_active false, just as deactivate() left them. The language comes first, so a
        // configuration without a model fails before a port is touched.
        auto language = makeLanguage(m_config);
        auto port = makePort(m_config.port);
        port->open();
        m_language = std::move(language);
        m_port = std::move(port);
    } catch (const LabelPrinterError &e) {
        log(QStringLiteral("Falha ao ativar: %1").arg(e.message()));
        throw;
    }
    m_active = true;
}

void CommandLabelPrinter::deactivate()
{
    // Only a real deactivation is logged; the call at the head of activate() on an idle printer
    // leaves no entry.
    if (m_active)
        log(QStringLiteral("Desativar"));
    if (m_port)
        m_port->close();
    m_port.reset();
    m_language.reset();
    m_done.clear();
    m_current.clear();
    m_labelOpen = false;
    m_active = false;
}

bool CommandLabelPrinter::isActive() const { return m_active; }

QString CommandLabelPrinter::activePort() const { return m_port ? m_port->description() : QString(); }

int CommandLabelPrinter::pendingLabels() const
{
    // Counts copies, not queue entries: labels closed with 2 and 3 copies give 5. A label still
    // open is not included.
    int n = 0;
    for (const Pending &p : m_done)
        n += p.copies;
    return n;
}

void CommandLabelPrinter::requireActive() const
{
    if (!m_active)
        throw LabelPrinterError(QStringLiteral("A impressora de etiquetas não está ativa."));
}

void CommandLabelPrinter::requireOpenLabel()
{
    requireActive();
    if (!m_labelOpen)
        startLabel(); // a field outside a label opens one
}

void CommandLabelPrinter::startLabel()
{
    requireActive();
    // A label left open is closed with one copy and queued rather than overwritten.
    if (m_labelOpen)
        finishLabel(1, 0);
    m_current = m_language->labelStart();
    m_labelOpen = true;
}

void CommandLabelPrinter::printText(const TextField &f)
{
    requireOpenLabel();
    m_current += m_language->text(f);
}

void CommandLabelPrinter::printBarcode(const BarcodeField &f)
{
    requireOpenLabel();
    // If the language rejects the data and throws, m_current keeps its earlier fields and the
    // label stays open, so the caller can go on or close it.
    m_current += m_language->barcode(f);
}

void CommandLabelPrinter::printBox(const BoxField &f)
{
    requireOpenLabel();
    m_current += m_language->box(f);
}

void CommandLabelPrinter::printLine(const LineField &f)
{
    requireOpenLabel();
    m_current += m_language->line(f);
}

void CommandLabelPrinter::setColor(const ColorField &f)
{
    requireOpenLabel();
    m_current += m_language->color(f);
}

void CommandLabelPrinter::finishLabel(int copies, int advance)
{
    // No activity check is needed: a label can only be open while active, because startLabel()
    // demands it and deactivate() clears the flag.
    if (!m_labelOpen)
        return;
    copies = std::max(1, copies);
    m_current += m_language->labelEnd(copies, advance);
    m_done.push_back({m_current, copies});
    m_current.clear();
    m_labelOpen = false;
}

int CommandLabelPrinter::print(int copies, int advance)
{
    requireActive();
    finishLabel(copies, advance);
    std::vector<Pending> labels;
    // Empties the queue before anything is sent, so labels of a failed send are not sent again by
    // the next print().
    labels.swap(m_done);
    if (labels.empty())
        return 0;

    int written = 0;   // labels handed to the port
    QByteArray sent;   // for the log
    // The port counts from open(), not per print, so the catch block needs this starting point to
    // get the bytes of this buffer alone.
    const qint64 before = m_port->deliveredBytes();
    try {
        const QByteArray start = m_language->jobStart();
        m_port->write(start);
        sent += start;
        for (const Pending &p : labels) {
            m_port->write(p.bytes);
            sent += p.bytes;
            written += p.copies;
        }
        m_port->flush();
    } catch (LabelPrinterError &e) {
        // a collecting port delivers at flush(): nothing of this buffer went out; a port
        // that knows what the printer took counts the labels whose bytes all went out
        int out = m_port->collectsUntilFlush() ? 0 : written;
        const qint64 after = m_port->deliveredBytes();
        if (!m_port->collectsUntilFlush() && before >= 0 && after >= before) {
            // Walks the label ends in the byte stream, job header included. With a 10-byte header,
            // two labels of 100 bytes with 2 and 1 copies, and 150 bytes taken, the ends are 110
            // and 210: the first fits, the second does not, and 2 is reported. This relies on
            // jobStart() returning the same bytes as when it was sent.
            qint64 end = m_language->jobStart().size();
            out = 0;
            for (const Pending &p : labels) {
                end += p.bytes.size();
                if (end > after - before)
                    break;
                out += p.copies;
            }
        }
        e.setLabelsSent(out);
        log(QStringLiteral("Falha ao imprimir: %1 (%2 etiqueta(s) enviadas)").arg(e.message()).arg(e.labelsSent()),
            sent);
        throw;
    }
    log(QStringLiteral("Imprimir: %1 etiqueta(s), %2 bytes para %3").arg(written).arg(sent.size()).arg(activePort()),
        sent);
    return written;
}

// =======================================================================================
// RecordingLabelPrinter

namespace {

// Twelve significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, and 3.0 as 3.
QString n(double v) { return QString::number(v, 'g', 12); }

QString quote(const QString &s)
{
    QString q = s;
    // Backslashes go first; in the other order those added before quotes would be doubled too.
    q.replace(u'\\', QLatin1String("\\\\"));
    q.replace(u'"', QLatin1String("\\\""));
    return u'"' + q + u'"';
}

QString extras(Orientation o, int subFont = 0)
{
    QString s;
    if (o != Orientation::Normal)
        s += QStringLiteral(" o=%1").arg(int(o));
    if (subFont != 0)
        s += QStringLiteral(" sub=%1").arg(subFont);
    return s;
}

QString colour(quint32 c) { return QStringLiteral("$%1").arg(c, 6, 16, QLatin1Char('0')).toUpper(); }

} // namespace

void RecordingLabelPrinter::activate()
{
    m_calls << QStringLiteral("Activate(%1)").arg(modelNames().value(int(m_config.model)));
    m_active = true;
    m_unsent = 0;
}

void RecordingLabelPrinter::deactivate()
{
    m_calls << QStringLiteral("Deactivate");
    m_active = false;
    m_labelOpen = false;
    m_unsent = 0;
}

void RecordingLabelPrinter::startLabel()
{
    m_calls << QStringLiteral("Start");
    m_labelOpen = true;
}

void RecordingLabelPrinter::printText(const TextField &f)
{
    // The free text goes in with the multi-argument arg(), which fills its places in one pass, so
    // a "%8" inside a product name stays as it is.
    m_calls << QStringLiteral("Text(%1, %2, %3, %4, %5, %6%7)%8")
                   .arg(f.font)
                   .arg(f.multH)
                   .arg(f.multV)
                   .arg(n(f.v), n(f.h), quote(f.text), f.reverse ? QStringLiteral(", reverse") : QString(),
                        extras(f.orientation, f.subFont));
}

void RecordingLabelPrinter::printBarcode(const BarcodeField &f)
{
    const char *show = f.show == ShowCode::Yes ? "shown" : (f.show == ShowCode::No ? "hidden" : "default");
    QString type;
    switch (f.type) {
    case BarcodeType::Ean13: break;
    case BarcodeType::Ean8: type = QStringLiteral(" ean8"); break;
    case BarcodeType::Code128: type = QStringLiteral(" code128"); break;
    case BarcodeType::Code39: type = QStringLiteral(" code39"); break;
    }
    m_calls << QStringLiteral("Bar(%1, %2, %3, %4, %5, %6, %7)%8%9")
                   .arg(f.wide)
                   .arg(f.thin)
                   .arg(n(f.v), n(f.h), quote(f.data), n(f.height), QLatin1String(show), type,
                        extras(f.orientation));
}

void RecordingLabelPrinter::printBox(const BoxField &f)
{
    m_calls << QStringLiteral("Box(%1, %2, %3, %4, %5, %6, %7)")
                   .arg(n(f.v), n(f.h), n(f.width), n(f.height), n(f.thickV), n(f.thickH))
                   .arg(f.corner);
}

void RecordingLabelPrinter::printLine(const LineField &f)
{
    m_calls << QStringLiteral("Line(%1, %2, %3, %4)").arg(n(f.v), n(f.h), n(f.width), n(f.height));
}

void RecordingLabelPrinter::setColor(const ColorField &f)
{
    m_calls << QStringLiteral("Colour(%1, %2, %3, %4)")
                   .arg(colour(f.front))
                   .arg(f.frontOpacity)
                   .arg(colour(f.back))
                   .arg(f.backOpacity);
}

void RecordingLabelPrinter::finishLabel(int copies, int advance)
{
    // The line is recorded even with no label open, but the counters move only for an open one.
    m_calls << QStringLiteral("Finish(%1, %2)").arg(copies).arg(advance);
    if (m_labelOpen) {
        m_finished += std::max(1, copies);
        m_unsent += std::max(1, copies);
    }
    m_labelOpen = false;
}

int RecordingLabelPrinter::print(int copies, int advance)
{
    m_calls << QStringLiteral("Print(%1, %2)").arg(copies).arg(advance);
    // Closes an open label with these copies, without adding a Finish line.
    if (m_labelOpen) {
        m_finished += std::max(1, copies);
        m_unsent += std::max(1, copies);
        m_labelOpen = false;
    }
    const int sent = m_unsent;
    m_unsent = 0;
    // The limit applies to each print() separately: with 2, sending 3 labels throws and reports 2,
    // while sending 2 succeeds. A negative limit turns this off. m_unsent is already zero, so the
    // labels are gone either way.
    if (m_failAfter >= 0 && sent > m_failAfter)
        throw LabelPrinterError(m_failMessage, m_failAfter);
    return sent;
}

void RecordingLabelPrinter::failPrintAfter(int labels, const QString &message)
{
    m_failAfter = labels;
    m_failMessage = message;
}

} // namespace qv::etq
