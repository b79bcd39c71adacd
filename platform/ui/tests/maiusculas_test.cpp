#include "qv/maiusculas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Types each character as a key press carrying its text (accented letters included).
void digitar(QWidget *w, const QString &texto)
{
    for (const QChar c : texto) {
        QKeyEvent ev(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &ev);
    }
}

} // namespace

TEST(Maiusculas, AccentedLettersBecomeCapitals)
{
    EXPECT_EQ(qv::ui::maiusculas(QStringLiteral("são joão")), QStringLiteral("SÃO JOÃO"));
    EXPECT_EQ(qv::ui::maiusculas(QStringLiteral("ação à é ü ç 12-b")), QStringLiteral("AÇÃO À É Ü Ç 12-B"));
}

TEST(Maiusculas, TypedTextInAnEditIsShownInCapitals)
{
    QLineEdit e;
    qv::ui::tornarMaiusculas(&e);
    digitar(&e, QStringLiteral("são joão"));
    EXPECT_EQ(e.text(), QStringLiteral("SÃO JOÃO"));
    e.setCursorPosition(3);
    digitar(&e, QStringLiteral("x"));
    EXPECT_EQ(e.text(), QStringLiteral("SÃOX JOÃO"));
    EXPECT_EQ(e.cursorPosition(), 4);
}
