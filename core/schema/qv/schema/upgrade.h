#pragma once
// The schema upgrade chain: brings a database recorded at "2.0" or later to the
// current version, one step at a time, before anyone logs in.
//
//   qv::schema::UpgradeResult r = qv::schema::atualizarBanco(conexao,
//       [&](const QString &texto) { mensagens.informacao(texto); });
//   if (r.bancoAtualizado) ... // the main window shows its update panel
//
// Call it on the open connection before any dataset is opened: DDL on a table that the
// same or another attachment holds in use may be refused (the step then stays pending
// and runs again at the next start).
//
// Each step is recorded in VER (UPDATE VER SET VERSAO=:C1) only when all its statements
// ran. Every statement checks the catalogue first and runs in its own transaction, so a
// step that failed half-way is completed by the next run. A version that cannot be read,
// is empty or is not made of numbers stops the chain with its error; a version outside
// the chain ("3.0", "2.0.9") runs every later step.
#include "qv/db/connection.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qv::schema {

// Receives each text the chain shows the operator, in order (one message box each).
using MessageCallback = std::function<void(const QString &)>;

struct UpgradeResult
{
    bool ok = false;              // the database is at the current version and its checks passed
    QString erro;                 // the failure's text (Firebird's own message included) when !ok
    QString versaoInicial;        // as read from VER (empty when unreadable)
    QString versaoFinal;          // as recorded at the end
    QStringList passos;           // the steps recorded in this run, in order
    bool bancoAtualizado = false; // a step from 3.0.0 on ran (recorded or not)
};

class UpgradeChain
{
public:
    enum class Kind { Ddl, ReleaseNote };
    struct Step
    {
        QString from;    // the version a database must hold for the step to be next
        QString version; // the version the step records
        Kind kind;
    };

    // The chain in order, "2.0" -> "2.0.1" ... "3.0.13" -> "3.0.14".
    static const QList<Step> &steps();
    // The text shown when a release-note step runs.
    static QString releaseNote(const QString &version);

    // `onFailure` receives the text of a failure that stops the chain (to be shown as an
    // error); without it that text goes to `onMessage` as well.
    UpgradeChain(qv::db::Connection &connection, MessageCallback onMessage = {}, MessageCallback onFailure = {});

    // Runs every pending step, then checks the widths that this program needs
    // (operator password digest, names copied from wider columns).
    UpgradeResult run();

private:
    qv::db::Connection &m_connection;
    MessageCallback m_onMessage;
    MessageCallback m_onFailure;
};

// The routine the login window runs while it is created.
UpgradeResult atualizarBanco(qv::db::Connection &connection, MessageCallback onMessage = {},
                             MessageCallback onFailure = {});

} // namespace qv::schema
