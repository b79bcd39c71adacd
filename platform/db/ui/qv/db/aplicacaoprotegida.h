#pragma once
// The program's application object with one guard for every window: an event handler
// (a click, a key, a field left, a timer) that lets a database error (qv::db::DbError)
// run out of it does not end the program. The error stops at the event it came from, the
// operator sees "Falha de comunicação com o banco de dados." with the engine's own text,
// any hourglass left on is taken off, and the window stays as the handler left it: what
// was typed is still there and the operator can try again.
//
//   int main(int argc, char **argv)
//   {
//       qv::db::AplicacaoProtegida app(argc, argv);
//       ...
//       return app.exec();
//   }
//
// Handlers that know better (a message of their own, a rollback to report) still catch
// their errors themselves; this is the net under all of them.
#include "qv/db/error.h"

#include <QApplication>

namespace qv::db {

inline const QString kMsgFalhaComunicacao = QStringLiteral("Falha de comunicação com o banco de dados.");

// The text the guard shows for an error: the fixed sentence, a blank line, the engine's text.
QString textoFalhaComunicacao(const DbError &e);

// Shows the guard's message for an error caught outside the event dispatch (the parent:
// the active modal window, else the active window).
void mostrarFalhaComunicacao(const DbError &e);

class AplicacaoProtegida : public QApplication
{
    Q_OBJECT
public:
    AplicacaoProtegida(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Errors the guard caught in this run (tests and the program's error output).
    int falhasCapturadas() const { return m_falhas; }

private:
    int m_falhas = 0;
};

} // namespace qv::db
