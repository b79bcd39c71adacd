#pragma once
// The label printer as the label program drives it:
//
//   printer.setConfig(cfg);          // language, port, darkness, margin ...
//   printer.activate();              // opens the port (may fail)
//   printer.startLabel();            // one label in the command buffer
//   printer.printText(...); printer.printBarcode(...); printer.printBox(...);
//   printer.finishLabel(1, 0);       // closes it (copies, advance)
//   printer.print(1, 0);             // sends the buffer to the port and empties it
//   printer.deactivate();
//
// CommandLabelPrinter turns the calls into printer commands; RecordingLabelPrinter keeps
// them as text lines (for tests and previews).
#include "qv/labelprinter/types.h"

#include <QByteArray>
#include <QStringList>
#include <memory>
#include <vector>

namespace qv::etq {

class LabelLanguage;
class LabelPort;

class LabelPrinter
{
public:
    virtual ~LabelPrinter() = default;

    // Takes effect at the next activate().
    void setConfig(const PrinterConfig &config) { m_config = config; }
    const PrinterConfig &config() const { return m_config; }

    // The printer's own log: activations, what each print sent, failures and
    // deactivations are appended to this file. Empty (the default): no log.
    void setLogFile(const QString &path) { m_logFile = path; }
    const QString &logFile() const { return m_logFile; }

    virtual void activate() = 0;        // throws LabelPrinterError
    virtual void deactivate() = 0;      // never throws
    virtual bool isActive() const = 0;

    virtual void startLabel() = 0;
    virtual void printText(const TextField &f) = 0;
    virtual void printBarcode(const BarcodeField &f) = 0;
    virtual void printBox(const BoxField &f) = 0;
    virtual void printLine(const LineField &f) = 0;
    virtual void setColor(const ColorField &f) = 0;
    // Closes the open label; does nothing when no label is open.
    virtual void finishLabel(int copies, int advance) = 0;
    // Closes an open label with `copies`, sends the buffer and empties it. Returns the
    // number of labels sent (copies included). A failure throws LabelPrinterError with
    // the labels that went out before it.
    virtual int print(int copies, int advance) = 0;

protected:
    PrinterConfig m_config;
    QString m_logFile;
};

class CommandLabelPrinter : public LabelPrinter
{
public:
    CommandLabelPrinter();
    ~CommandLabelPrinter() override;

    void activate() override;
    void deactivate() override;
    bool isActive() const override;

    void startLabel() override;
    void printText(const TextField &f) override;
    void printBarcode(const BarcodeField &f) override;
    void printBox(const BoxField &f) override;
    void printLine(const LineField &f) override;
    void setColor(const ColorField &f) override;
    void finishLabel(int copies, int advance) override;
    int print(int copies, int advance) override;

    // The port as activation understood it ("TCP:10.0.0.5:9100", a file path ...).
    QString activePort() const;
    // Labels closed in the buffer and not yet sent.
    int pendingLabels() const;

private:
    struct Pending
    {
        QByteArray bytes;
        int copies = 1;
    };
    void requireActive() const;
    void requireOpenLabel();
    void log(const QString &event, const QByteArray &data = {}) const;

    std::unique_ptr<LabelLanguage> m_language;
    std::unique_ptr<LabelPort> m_port;
    std::vector<Pending> m_done;
    QByteArray m_current;
    bool m_labelOpen = false;
    bool m_active = false;
};

// Keeps every call as one line of text, in the notation
//   Text(font, multH, multV, V, H, "value"[, reverse])
//   Bar(wide, thin, V, H, "value", height, shown|default|hidden)
//   Box(V, H, width, height, thickV, thickH, corner)
//   Line(V, H, width, height)
//   Colour($BBGGRR, opacity, $BBGGRR, opacity)
//   Start  /  Finish(copies, advance)  /  Print(copies, advance)  /  Activate(model)  /  Deactivate
// Non-normal orientations and sub-fonts are appended as " o=N" and " sub=N".
// Numbers print in the shortest form ("3", "2.5", "-3").
class RecordingLabelPrinter : public LabelPrinter
{
public:
    void activate() override;
    void deactivate() override;
    bool isActive() const override { return m_active; }

    void startLabel() override;
    void printText(const TextField &f) override;
    void printBarcode(const BarcodeField &f) override;
    void printBox(const BoxField &f) override;
    void printLine(const LineField &f) override;
    void setColor(const ColorField &f) override;
    void finishLabel(int copies, int advance) override;
    int print(int copies, int advance) override;

    const QStringList &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    // Labels closed so far, counting copies.
    int labelsFinished() const { return m_finished; }

    // Makes print() fail after `labels` labels went out (tests of partial sends).
    void failPrintAfter(int labels, const QString &message);

private:
    QStringList m_calls;
    bool m_active = false;
    bool m_labelOpen = false;
    int m_finished = 0;
    int m_unsent = 0;
    int m_failAfter = -1;
    QString m_failMessage;
};

} // namespace qv::etq
