#include "qv/mainwindow/registrojanelas.h"

#include "qv/messages.h"

#include <QApplication>
#include <exception>

namespace qv::mainwindow {

RegistroJanelas &RegistroJanelas::global()
{
    static RegistroJanelas registro;
    return registro;
}

void RegistroJanelas::registrar(const QString &janela, Fabrica fabrica)
{
    m_fabricas.insert(janela, std::move(fabrica));
}

void RegistroJanelas::remover(const QString &janela)
{
    m_fabricas.remove(janela);
}

bool RegistroJanelas::contem(const QString &janela) const
{
    return m_fabricas.contains(janela);
}

QStringList RegistroJanelas::nomes() const
{
    QStringList n = m_fabricas.keys();
    n.sort();
    return n;
}

bool RegistroJanelas::abrir(ContextoJanela &ctx) const
{
    const auto it = m_fabricas.constFind(ctx.janela);
    if (it == m_fabricas.constEnd() || !*it) {
        qv::Messages::info(kModuloIndisponivel, ctx.pai);
        return false;
    }
    try {
        (*it)(ctx);
    } catch (const std::exception &e) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        qv::Messages::error(QString::fromUtf8(e.what()), ctx.pai);
    }
    return true;
}

} // namespace qv::mainwindow
