#include "qv/controls/barcodecontrols.h"

#include <QFontMetricsF>
#include <QPainter>

namespace qv::controls {

void BarcodeProperties::setTipo(TBarCodeTipo t)
{
    m_tipo = t;
    m_style.legendaPos = (t == TBarCodeTipo::btCodeEAN13 || t == TBarCodeTipo::btCodeUPCA) ? 2 : m_style.esquerda;
    changed();
}

TVyxDBBarcode::TVyxDBBarcode(QWidget *parent) : QWidget(parent)
{
    resize(260, 75);
    m_style.legendaFont = font();
}

void TVyxDBBarcode::changed() { update(); }

void TVyxDBBarcode::recordChanged()
{
    if (m_source && !m_dataField.isEmpty())
        setTexto(qv::report::variantText(m_source->value(m_dataField)));
}

void TVyxDBBarcode::paintEvent(QPaintEvent *)
{
    const BarcodeDrawing d = layoutBarcode(symbol(), m_style);
    QPainter p(this);
    paintBarcode(p, d, m_style, height());
    if (d.width != width())
        QMetaObject::invokeMethod(this, [this, w = d.width] { resize(w, height()); }, Qt::QueuedConnection);
}

void TVyxDBBarcode::mouseReleaseEvent(QMouseEvent *)
{
    emit clicked();
    update();
}

void TVyxDBBarcode::mouseDoubleClickEvent(QMouseEvent *)
{
    emit doubleClicked();
    update();
}

TVyxQrDbBarCode::TVyxQrDbBarCode()
{
    geometry = QRectF(0, 0, 260, 75);
    m_style.legendaFont = qv::report::reportFont(QStringLiteral("Arial"), 11);
}

QString TVyxQrDbBarCode::textFor(const qv::report::Context &ctx) const
{
    if (!m_dataField.isEmpty() && ctx.row())
        return ctx.text(m_dataField);
    return m_texto;
}

void TVyxQrDbBarCode::print(const qv::report::Context &ctx, qv::report::Canvas &canvas)
{
    const QString text = textFor(ctx);
    if (text.trimmed().isEmpty())
        return;
    BarcodeSymbol symbol = buildBarcode(text, m_tipo);
    // On paper the interleaved 2 of 5 text starts at LegendaPos, like the other symbologies.
    for (LegendPiece &piece : symbol.legend)
        if (piece.anchor == LegendPiece::AtLeftPlusOne)
            piece.anchor = LegendPiece::AtLegendPos;
    const BarcodeDrawing d = layoutBarcode(symbol, m_style);
    const QPointF o = geometry.topLeft();
    for (const QRect &r : d.bars)
        canvas.fill(QRectF(r).translated(o), Qt::black);
    const QFont f = m_style.legendaFont;
    const QFontMetricsF fm(f);
    for (const auto &[pt, t] : d.texts) {
        const QRectF r(QPointF(pt) + o, QSizeF(fm.horizontalAdvance(t) + 2, fm.height()));
        canvas.fill(r, Qt::white);
        canvas.text(r, t, f, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip);
    }
}

} // namespace qv::controls
