#include "qv/qrp/emf.h"
#include <QPainter>
namespace qv::qrp {
QSizeF EmfHeaderInfo::frameSizeMm() const { return QSizeF((frame.right() - frame.left()) / 100.0, (frame.bottom() - frame.top()) / 100.0); }
QSizeF EmfHeaderInfo::devicePixelsPerMm() const { return {}; }
std::optional<EmfHeaderInfo> emfPageSize(const QByteArray &) { return std::nullopt; }
bool isValidEmf(const QByteArray &, QString *) { return false; }
bool playEmf(const QByteArray &, QPainter &, const QRectF &) { return false; }
QImage renderEmfPage(const QByteArray &, const QSize &pixels, const QColor &bg) { QImage i(pixels, QImage::Format_RGB32); i.fill(bg); return i; }
std::optional<QSizeF> emfPageSizeMm(const QByteArray &) { return std::nullopt; }
}
