#pragma once
// The online update check the main window runs (at most once in seven days at its
// activation, and on demand from "Verificar Atualizações"). The maintenance subsystem
// provides the real one; until then nothing is checked.
#include <QString>
#include <memory>

class QWidget;

namespace qv::mainwindow {

class VerificadorAtualizacao
{
public:
    virtual ~VerificadorAtualizacao() = default;
    // TForm1.ChecarNovaVersao: compares the published version with `versaoAtual` (the
    // database's VER) and offers the update. The default does nothing.
    virtual void ChecarNovaVersao(QWidget *parent, const QString &versaoAtual)
    {
        (void)parent;
        (void)versaoAtual;
    }
    // "Verificar Atualizações": the same on demand. The default, with no update check
    // installed, says so instead of doing nothing in silence.
    virtual void verificarAgora(QWidget *parent, const QString &versaoAtual);
};

// The checker of the run (a do-nothing one until another is set).
VerificadorAtualizacao &verificadorAtualizacao();
void definirVerificadorAtualizacao(std::shared_ptr<VerificadorAtualizacao> v);

} // namespace qv::mainwindow
