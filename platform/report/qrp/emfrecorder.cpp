#include "qv/qrp/emf.h"
#include <QPaintEngine>
namespace qv::qrp {
class EmfPaintEngine : public QPaintEngine {
public:
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    Type type() const override { return User; }
};
EmfRecorder::EmfRecorder(const QSizeF &pageMm, int dpi) : m_pageMm(pageMm), m_dpi(dpi), m_engine(std::make_unique<EmfPaintEngine>()) {
    m_px = QSize(qRound(pageMm.width() * dpi / 25.4), qRound(pageMm.height() * dpi / 25.4));
}
EmfRecorder::~EmfRecorder() = default;
QPaintEngine *EmfRecorder::paintEngine() const { return m_engine.get(); }
QByteArray EmfRecorder::data() const { return {}; }
QStringList EmfRecorder::texts() const { return {}; }
int EmfRecorder::metric(PaintDeviceMetric) const { return 0; }
}
