#pragma once
// Where the printer commands go. The port text of the label program picks the kind:
//
//   "TCP:host[:port]"       a network printer (raw socket, port 9100 by default)
//   "RAW:QUEUE"             a CUPS queue, through `lp -d QUEUE -o raw` (no shell)
//   "USB:/dev/usb/lp0"      a device node: USB line printer,
//   "/dev/ttyUSB0[:9600]"   serial port (raw mode, speed when given),
//   "LPT1".."LPT3"          the parallel ports /dev/lp0..2
//   anything else           a file; a relative name lives in the data home (a named
//                           pipe or device under any name is written as a device)
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace qv::etq {

class LabelPort
{
public:
    virtual ~LabelPort() = default;
    virtual void open() = 0;                        // throws LabelPrinterError
    virtual void write(const QByteArray &bytes) = 0; // throws LabelPrinterError
    // Ends one buffer; ports that collect (CUPS) deliver it here. Throws on failure.
    virtual void flush() {}
    virtual void close() = 0;                       // never throws
    // True when write() only collects and flush() delivers.
    virtual bool collectsUntilFlush() const { return false; }
    // Bytes the printer (or the system on its way there) has taken since open(); -1
    // when the port cannot tell. Tells how many labels went out when a write fails.
    virtual qint64 deliveredBytes() const { return -1; }
    virtual QString description() const = 0;
};

std::unique_ptr<LabelPort> makePort(const QString &portText);

// How long a port waits: to open (connect to a network printer, a device that is busy, a
// pipe nobody reads) and for the printer to take more bytes (a write, or the wait for a
// network printer to acknowledge what it was sent). Past either the print fails with the
// labels that went out.
struct PortTimeouts
{
    int openMs = 5000;
    int writeMs = 15000;
};
PortTimeouts portTimeouts();
void setPortTimeouts(const PortTimeouts &t);

// Ports to offer: "USB:" + each USB line printer node, "RAW:" + each CUPS queue.
QStringList usbPrinterPorts();
QStringList cupsQueuePorts();

// Program used for CUPS queues ("lp" unless QV_LP_PROGRAM names another).
QString lpProgram();

} // namespace qv::etq
