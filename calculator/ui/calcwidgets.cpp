/*
 * Paints the calculator's key caps, keypad body and toolbar icons with QPainter. CalcKey turns a
 * left press and release into its clicked() signal and keeps the pressed state in m_down, which
 * its paintEvent() reads to draw the cap sunken. The icons are drawn once into a small transparent
 * pixmap by calcIcon(), and iconButton() wraps one in a ready-sized tool button that the caller
 * then places and connects.
 */
#include "calcwidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qv::calc {

CalcKey::CalcKey(const QString &caption, Style style, QWidget *parent) : QLabel(caption, parent), m_style(style)
{
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    QFont f(QStringLiteral("Arial"));
    // Captions of more than three characters, such as "Raiz" or "Média", get the smaller font so
    // that they fit the cap.
    f.setPixelSize(caption.size() > 3 ? 10 : 12);
    f.setBold(true);
    setFont(f);
}

void CalcKey::mousePressEvent(QMouseEvent *e)
{
    // Arms the key; nothing is emitted until the release, so the user can still change their mind.
    if (e->button() == Qt::LeftButton) {
        m_down = true;
        update();
    }
}

void CalcKey::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Remembers the state before clearing it, because a release counts as a click just when the
    // press began on this key.
    const bool wasDown = m_down;
    m_down = false;
    // The key is marked for repainting in its raised state before clicked() is emitted, so a
    // handler that opens a dialog does not leave it looking pressed.
    update();
    // Qt sends the release to the widget that got the press, even when the pointer has left it.
    // The rect() test makes dragging off the key cancel the click.
    if (wasDown && rect().contains(e->position().toPoint()))
        emit clicked();
}

void CalcKey::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // `ink` starts white and just the light digit keys change it to a dark colour.
    QColor top, bottom, ink = Qt::white;
    switch (m_style) {
    case Style::Digit: top = QColor(250, 250, 248); bottom = QColor(205, 205, 200); ink = QColor(30, 30, 30); break;
    case Style::Operator: top = QColor(120, 126, 138); bottom = QColor(72, 76, 86); break;
    case Style::Function: top = QColor(196, 92, 72); bottom = QColor(150, 52, 38); break;
    case Style::Memory: top = QColor(74, 104, 150); bottom = QColor(38, 62, 104); break;
    case Style::Total: top = QColor(240, 160, 60); bottom = QColor(205, 110, 20); break;
    }
    // Reversing the gradient makes the cap look pushed in. It happens before the border colour is
    // derived from `bottom`, so the border changes too.
    if (m_down)
        std::swap(top, bottom);
    // The half-pixel inset centres the 1-pixel outline on whole pixels; the larger gap at the
    // bottom leaves room for the shadow, which is shifted down by 1.2.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
    // shadow under the cap
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(r.translated(0, 1.2), 3.5, 3.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(bottom.darker(140), 1));
    p.drawRoundedRect(r, 3.5, 3.5);
    p.setPen(ink);
    p.setFont(font());
    // The caption moves down one pixel with the pressed cap.
    p.drawText(r.translated(0, m_down ? 1 : 0), Qt::AlignCenter, text());
}

void KeypadPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(70, 74, 82));
    g.setColorAt(1, QColor(36, 38, 44));
    p.setBrush(g);
    p.setPen(QPen(QColor(20, 20, 24), 1.2));
    p.drawRoundedRect(r, 7, 7);
    // A mostly transparent white line (alpha 40 of 255) just inside the edge gives the body a soft
    // highlight.
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 6, 6);
}

namespace {

// Shared by the two sound icons. It stays within x 3 to 11, leaving the right side for the sound
// waves or the cross.
void drawSpeaker(QPainter &p)
{
    QPainterPath s;
    s.moveTo(3, 8);
    s.lineTo(7, 8);
    s.lineTo(11, 4);
    s.lineTo(11, 16);
    s.lineTo(7, 12);
    s.lineTo(3, 12);
    s.closeSubpath();
    p.setBrush(QColor(60, 60, 60));
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.drawPath(s);
}

} // namespace

QIcon calcIcon(CalcIcon kind)
{
    // Every coordinate below is in this 20 x 20 square; the background stays transparent so the
    // button shows through.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen ink(QColor(40, 40, 40), 1.2);
    switch (kind) {
    case CalcIcon::Print:
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 2, 8, 7));
        p.setBrush(QColor(120, 120, 130));
        p.drawRoundedRect(QRectF(2, 8, 16, 7), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 13, 10, 5));
        break;
    case CalcIcon::Table:
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 3.5, 15, 13));
        for (double y : {7.5, 11.0, 14.0})
            p.drawLine(QPointF(2.5, y), QPointF(17.5, y));
        p.drawLine(QPointF(11, 3.5), QPointF(11, 16.5));
        // Painted after the grid lines, so the coloured heading band covers the part of the column
        // line that crosses it.
        p.fillRect(QRectF(3, 4, 14.5, 3), QColor(70, 110, 170));
        break;
    case CalcIcon::NameCalc:
        p.setPen(ink);
        p.setBrush(QColor(250, 220, 120));
        {
            QPainterPath tag;
            tag.moveTo(2, 10);
            tag.lineTo(8, 4);
            tag.lineTo(17, 4);
            tag.lineTo(17, 16);
            tag.lineTo(8, 16);
            tag.closeSubpath();
            p.drawPath(tag);
        }
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 10), 1.6, 1.6);
        break;
    case CalcIcon::Eraser:
    case CalcIcon::ClearAll:
        p.setPen(ink);
        // Moves the origin to the centre first, so the rotation turns the eraser about its own
        // middle; it spans x -8 to 8 there.
        p.translate(10, 10);
        p.rotate(-35);
        p.setBrush(QColor(235, 120, 140));
        p.drawRect(QRectF(-8, -4, 9, 8));
        p.setBrush(QColor(90, 130, 200));
        p.drawRect(QRectF(1, -4, 7, 8));
        // Back to plain pixmap coordinates, otherwise the red line of ClearAll would be drawn
        // tilted and displaced.
        p.resetTransform();
        if (kind == CalcIcon::ClearAll) {
            p.setPen(QPen(QColor(180, 30, 30), 1.5));
            p.drawLine(QPointF(13, 17), QPointF(19, 17));
        }
        break;
    case CalcIcon::SoundOn:
        drawSpeaker(p);
        p.setPen(QPen(QColor(30, 110, 40), 1.4));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree: from -60° over a span of 120°, which
        // opens to the right.
        p.drawArc(QRectF(9, 6, 6, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(8, 3, 10, 14), -60 * 16, 120 * 16);
        break;
    case CalcIcon::SoundOff:
        drawSpeaker(p);
        p.setPen(QPen(QColor(190, 30, 30), 1.8));
        p.drawLine(QPointF(13, 7), QPointF(18, 13));
        p.drawLine(QPointF(18, 7), QPointF(13, 13));
        break;
    case CalcIcon::Save:
        p.setPen(ink);
        p.setBrush(QColor(60, 90, 160));
        p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 3, 10, 6));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(6, 12, 8, 5));
        break;
    case CalcIcon::Copy:
        // Pale lines, because the form puts this icon and the Close icon on a black panel.
        p.setPen(QPen(QColor(200, 230, 200), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3, 3, 9, 11));
        // The front sheet is filled so that it hides the corner of the sheet behind it.
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(QRectF(7, 6, 9, 11));
        break;
    case CalcIcon::Close:
        p.setPen(QPen(QColor(230, 230, 230), 2));
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
        break;
    case CalcIcon::Arrows:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 60));
        p.drawPolygon(QPolygonF({QPointF(10, 1), QPointF(14, 6), QPointF(6, 6)}));
        p.drawPolygon(QPolygonF({QPointF(10, 19), QPointF(14, 14), QPointF(6, 14)}));
        p.drawPolygon(QPolygonF({QPointF(1, 10), QPointF(6, 6.5), QPointF(6, 13.5)}));
        p.drawPolygon(QPolygonF({QPointF(19, 10), QPointF(14, 6.5), QPointF(14, 13.5)}));
        break;
    }
    return QIcon(pm);
}

// The parent owns the button; callers do not delete it. The hint becomes the tooltip, the one
// place where the button's purpose is put in words.
QToolButton *iconButton(CalcIcon kind, const QString &hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(calcIcon(kind));
    b->setIconSize(QSize(18, 18));
    b->setAutoRaise(true);
    b->setToolTip(hint);
    b->setFixedSize(24, 24);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace qv::calc
