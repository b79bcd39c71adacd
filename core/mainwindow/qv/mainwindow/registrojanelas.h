#pragma once
// The windows the main window opens, by name.
//
// Each subsystem registers the windows it provides under their class name; the main
// window's commands open them through this registry. A factory creates the window,
// prepares it for the command that opened it (ContextoJanela::comando names the
// command's handler, e.g. "Vendas2Click" for the sales panel of TForm_classe), shows it
// modally and frees it. A name without a factory shows "Módulo ainda não disponível
// nesta versão." and opens nothing.
//
//   qv::mainwindow::RegistroJanelas::global().registrar(QStringLiteral("TForm_compras"),
//       [](qv::mainwindow::ContextoJanela &c) { TForm_compras w(c.dm, c.estado, c.pai); w.exec(); });
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace qv::datamodule { class TDM; }

namespace qv::mainwindow {

struct EstadoForm1;

inline const QString kModuloIndisponivel = QStringLiteral("Módulo ainda não disponível nesta versão.");

struct ContextoJanela
{
    QString janela;          // class name of the window to open
    QString comando;         // handler of the command that opens it
    qv::datamodule::TDM &dm;
    EstadoForm1 &estado;
    QWidget *pai = nullptr;  // the main window
    QVariantMap extras;      // what some commands hand over (dates of the payables panel ...)
};

class RegistroJanelas
{
public:
    using Fabrica = std::function<void(ContextoJanela &)>;

    static RegistroJanelas &global();

    void registrar(const QString &janela, Fabrica fabrica);
    void remover(const QString &janela);
    bool contem(const QString &janela) const;
    QStringList nomes() const;

    // Runs the factory of `ctx.janela`; without one shows kModuloIndisponivel. True when a
    // factory ran. An exception of the factory is reported to the operator and swallowed.
    bool abrir(ContextoJanela &ctx) const;

private:
    QHash<QString, Fabrica> m_fabricas;
};

// The employee picker's answer (TForm_eliminar opened as a picker): the chosen employee's
// code and name. Callers hand it over in ContextoJanela::extras["aoEscolher"].
using EscolhaFuncionario = std::function<void(int codigo, const QString &nome)>;

} // namespace qv::mainwindow

Q_DECLARE_METATYPE(qv::mainwindow::EscolhaFuncionario)
