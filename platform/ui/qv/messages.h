#pragma once
// One service for every message box and Yes/No question of the programs.
// Window code never calls QMessageBox itself: it calls these, so tests can answer
// them with a script and read back what the operator would have seen.
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace qv {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgAnswer { Ok, Yes, No, Cancel };

struct MessageRecord
{
    QString title;    // "QUORVEL" unless the caller names another
    QString text;
    MsgIcon icon = MsgIcon::None;
    bool question = false;
    bool defaultNo = true;
    QString details;  // shown only when the operator opens the box's details (engine texts)
};

class Messages
{
public:
    static inline const QString kTitle = QStringLiteral("QUORVEL");

    static void info(const QString &text, QWidget *parent = nullptr, const QString &title = kTitle);
    static void warning(const QString &text, QWidget *parent = nullptr, const QString &title = kTitle);
    static void error(const QString &text, QWidget *parent = nullptr, const QString &title = kTitle);
    // An error whose technical text (the database engine's) stays under the box's details.
    static void errorWithDetails(const QString &text, const QString &details, QWidget *parent = nullptr,
                                 const QString &title = kTitle);
    // A plain box without title or icon (the classic ShowMessage).
    static void plain(const QString &text, QWidget *parent = nullptr);
    // Yes/No; No is the default button unless defaultNo is false. True for Yes.
    static bool ask(const QString &text, QWidget *parent = nullptr, bool defaultNo = true,
                    const QString &title = kTitle, MsgIcon icon = MsgIcon::Question);

    // Tests: every box goes to the script instead of the screen. The script answers
    // questions; its return value is ignored for plain boxes.
    using Script = std::function<MsgAnswer(const MessageRecord &)>;
    static void setScript(Script script);
    static void clearScript();
    // Everything shown since the last clear (recorded with or without a script).
    static const std::vector<MessageRecord> &shown();
    static void clearShown();

    static MsgAnswer show(const MessageRecord &rec, QWidget *parent);
};

// Answers every question with `yes` and records the boxes; restores the screen on scope exit.
class ScriptedMessages
{
public:
    explicit ScriptedMessages(bool answerYes = false);
    explicit ScriptedMessages(Messages::Script script);
    ~ScriptedMessages();
    const std::vector<MessageRecord> &shown() const { return Messages::shown(); }
    QStringList texts() const;
    QString last() const;
};

} // namespace qv
