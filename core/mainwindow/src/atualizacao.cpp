/*
 * Holds the process-wide update checker behind one shared pointer. The default checker only shows
 * the module-unavailable message.
 */
#include "qv/mainwindow/atualizacao.h"

#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"

namespace qv::mainwindow {

namespace {
std::shared_ptr<VerificadorAtualizacao> &atual()
{
    static std::shared_ptr<VerificadorAtualizacao> v = std::make_shared<VerificadorAtualizacao>();
    return v;
}
} // namespace

void VerificadorAtualizacao::verificarAgora(QWidget *parent, const QString &versaoAtual)
{
    (void)versaoAtual;
    qv::Messages::info(kModuloIndisponivel, parent);
}

VerificadorAtualizacao &verificadorAtualizacao()
{
    return *atual();
}

void definirVerificadorAtualizacao(std::shared_ptr<VerificadorAtualizacao> v)
{
    // Null installs a fresh default, so the pointer dereferenced by verificadorAtualizacao() is
    // never empty.
    atual() = v ? std::move(v) : std::make_shared<VerificadorAtualizacao>();
}

} // namespace qv::mainwindow
