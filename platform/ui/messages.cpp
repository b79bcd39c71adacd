#include "qv/messages.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace qv {

namespace {
Messages::Script &script()
{
    static Messages::Script s;
    return s;
}
std::vector<MessageRecord> &record()
{
    static std::vector<MessageRecord> r;
    return r;
}
} // namespace

MsgAnswer Messages::show(const MessageRecord &rec, QWidget *parent)
{
    record().push_back(rec);
    if (script())
        return script()(rec);
    QMessageBox box(parent);
    box.setWindowTitle(rec.title);
    // Texts written with the classic carriage-return line breaks ("\r", "\r\n") show
    // their lines as the operator expects; the recorded text stays as written.
    QString shown = rec.text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    if (!rec.details.isEmpty())
        box.setDetailedText(rec.details);
    switch (rec.icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    if (rec.question) {
        QPushButton *yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        box.setDefaultButton(rec.defaultNo ? no : yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
    return MsgAnswer::Ok;
}

void Messages::errorWithDetails(const QString &text, const QString &details, QWidget *parent, const QString &title)
{
    show({title, text, MsgIcon::Error, false, true, details}, parent);
}

void Messages::info(const QString &text, QWidget *parent, const QString &title)
{
    show({title, text, MsgIcon::Information, false, true}, parent);
}
void Messages::warning(const QString &text, QWidget *parent, const QString &title)
{
    show({title, text, MsgIcon::Warning, false, true}, parent);
}
void Messages::error(const QString &text, QWidget *parent, const QString &title)
{
    show({title, text, MsgIcon::Error, false, true}, parent);
}
void Messages::plain(const QString &text, QWidget *parent)
{
    show({QString(), text, MsgIcon::None, false, true}, parent);
}
bool Messages::ask(const QString &text, QWidget *parent, bool defaultNo, const QString &title, MsgIcon icon)
{
    return show({title, text, icon, true, defaultNo}, parent) == MsgAnswer::Yes;
}

void Messages::setScript(Script s) { script() = std::move(s); }
void Messages::clearScript() { script() = nullptr; }
const std::vector<MessageRecord> &Messages::shown() { return record(); }
void Messages::clearShown() { record().clear(); }

ScriptedMessages::ScriptedMessages(bool answerYes)
{
    Messages::clearShown();
    Messages::setScript([answerYes](const MessageRecord &r) {
        return r.question ? (answerYes ? MsgAnswer::Yes : MsgAnswer::No) : MsgAnswer::Ok;
    });
}
ScriptedMessages::ScriptedMessages(Messages::Script s)
{
    Messages::clearShown();
    Messages::setScript(std::move(s));
}
ScriptedMessages::~ScriptedMessages() { Messages::clearScript(); }

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const auto &r : Messages::shown())
        out << r.text;
    return out;
}
QString ScriptedMessages::last() const
{
    return Messages::shown().empty() ? QString() : Messages::shown().back().text;
}

} // namespace qv
