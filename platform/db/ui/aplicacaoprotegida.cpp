#include "qv/db/aplicacaoprotegida.h"

#include "qv/messages.h"

#include <QWidget>
#include <cstdio>

namespace qv::db {

QString textoFalhaComunicacao(const DbError &e)
{
    const QString detalhe = e.message().trimmed();
    return detalhe.isEmpty() ? kMsgFalhaComunicacao : kMsgFalhaComunicacao + QStringLiteral("\n\n") + detalhe;
}

void mostrarFalhaComunicacao(const DbError &e)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QWidget *pai = QApplication::activeModalWidget();
    if (!pai)
        pai = QApplication::activeWindow();
    qv::Messages::error(textoFalhaComunicacao(e), pai);
}

AplicacaoProtegida::AplicacaoProtegida(int &argc, char **argv) : QApplication(argc, argv) {}

bool AplicacaoProtegida::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &e) {
        ++m_falhas;
        std::fprintf(stderr, "Quorvel: falha de banco de dados num evento: %s\n", e.message().toUtf8().constData());
        mostrarFalhaComunicacao(e);
        // the event counts as handled: nothing else acts on half of it
        return true;
    }
}

} // namespace qv::db
