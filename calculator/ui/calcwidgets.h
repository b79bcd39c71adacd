#pragma once
// Drawn parts of the calculator window: the key caps, the keypad body and the small
// icons of the toolbar strip. Everything is painted here; no picture files are used.
#include <QLabel>
#include <QIcon>
#include <QToolButton>
#include <QWidget>

namespace qv::calc {

// A key of the keypad: a label that reacts to the mouse (the keypad has no keyboard).
class CalcKey : public QLabel
{
    Q_OBJECT
public:
    enum class Style { Digit, Operator, Function, Memory, Total };
    CalcKey(const QString &caption, Style style, QWidget *parent);
    Style style() const { return m_style; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    Style m_style;
    bool m_down = false;
};

// The keypad body drawn behind the keys.
class KeypadPicture : public QWidget
{
    Q_OBJECT
public:
    explicit KeypadPicture(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override;
};

enum class CalcIcon { Print, Table, NameCalc, Eraser, SoundOn, SoundOff, ClearAll, Save, Copy, Close, Arrows };
QIcon calcIcon(CalcIcon kind);
QToolButton *iconButton(CalcIcon kind, const QString &hint, QWidget *parent);

} // namespace qv::calc
