#pragma once
// Report pages as Windows enhanced metafiles (EMF).
//
// EmfRecorder is a paint device: a QPainter draws one page on it and data() gives the
// page as an EMF image (header, records, end-of-file record). Logical units are the
// device pixels of the stated resolution (map mode MM_TEXT); the picture frame is the
// page in hundredths of a millimetre.
//
// playEmf() draws an EMF image with a QPainter, mapping its frame onto a target
// rectangle. It plays everything the recorder writes and the common records of other
// EMF writers; unknown records are skipped. Every record is checked against the
// buffer before it is read.
#include <QByteArray>
#include <QImage>
#include <QPaintDevice>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QColor>
#include <memory>
#include <optional>

class QPainter;
class QPaintEngine;

namespace qv::qrp {

class EmfPaintEngine;

class EmfRecorder : public QPaintDevice {
public:
    // A page of pageMm millimetres, drawn in device units of dpi dots per inch.
    explicit EmfRecorder(const QSizeF &pageMm, int dpi = 300);
    ~EmfRecorder() override;

    EmfRecorder(const EmfRecorder &) = delete;
    EmfRecorder &operator=(const EmfRecorder &) = delete;

    QPaintEngine *paintEngine() const override;

    QSizeF pageSizeMm() const { return m_pageMm; }
    int dpi() const { return m_dpi; }
    QSize sizePixels() const { return m_px; }   // page size in device units

    // The finished EMF image. Call after QPainter::end(); before any painting it is a
    // valid empty page. Several painters may draw in turn; data() holds all of it.
    QByteArray data() const;

    // Text recorded for this page (for searching and tests), lines in drawing order.
    QStringList texts() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSizeF m_pageMm;
    int m_dpi;
    QSize m_px;
    std::unique_ptr<EmfPaintEngine> m_engine;
};

// What the EMF header says about the picture.
struct EmfHeaderInfo {
    QRect bounds;          // inclusive bounds of the drawing, device units
    QRect frame;           // inclusive frame, 0.01 mm (left, top, right, bottom)
    QSize deviceSize;      // reference device, pixels
    QSize deviceMm;        // reference device, millimetres
    QSize deviceMicrometers; // reference device, micrometres (0 when absent)
    quint32 bytes = 0;     // size of the whole image
    quint32 records = 0;
    quint16 handles = 0;
    QString description;

    // Frame size in millimetres ((right - left) / 100, (bottom - top) / 100).
    QSizeF frameSizeMm() const;
    // Device pixels per millimetre of the reference device (x, y).
    QSizeF devicePixelsPerMm() const;
};

// Header of an EMF image; nothing when the bytes do not start with a sound EMF header
// (type 1, signature " EMF", sizes inside the buffer).
std::optional<EmfHeaderInfo> emfPageSize(const QByteArray &emf);

// Quick check of an EMF image: sound header, every record inside the image, last
// record EMR_EOF. Used by the page store before it hands a page out.
bool isValidEmf(const QByteArray &emf, QString *why = nullptr);

// What playing one image cost, for tests and benchmarks.
struct EmfPlayStats {
    int records = 0;            // records played
    int largestClipRects = 0;   // rectangles of the largest clip region handed to the painter
};

// Plays the image with painter so that its frame fills target (in the painter's
// current coordinates). The painter's state is restored afterwards. Returns false
// when the image is not a sound EMF (nothing or part of it drawn). Clip regions are
// kept in target pixels and bounded by the part of target the painter's device shows,
// so the work of a clip never grows with the sizes a record states.
bool playEmf(const QByteArray &emf, QPainter &painter, const QRectF &target, EmfPlayStats *stats = nullptr);

// The page drawn on a white image of the given size.
QImage renderEmfPage(const QByteArray &emf, const QSize &pixels, const QColor &background = Qt::white);

// Page size in millimetres from the frame, or nothing.
std::optional<QSizeF> emfPageSizeMm(const QByteArray &emf);

} // namespace qv::qrp
