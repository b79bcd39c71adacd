#include "qv/startup/mainprogram.h"

#include "qv/config/configini.h"
#include "qv/datahome.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/environment.h"
#include "qv/db/error.h"
#include "qv/login/tform_acesso.h"
#include "qv/messages.h"
#include "qv/operators/tform_operador.h"
#include "qv/startup/safetycopy.h"
#include "qv/settings/inifile.h"
#include "qv/settings/registry.h"
#include "qv/signalexit.h"
#include "qv/configwindow/tform_configsis.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>
#include <memory>

namespace qv::startup {

QString raizFirebird()
{
    return qv::dataHome() + QStringLiteral("/firebird");
}

namespace {
MainWindowFactory &mainWindowFactory()
{
    static MainWindowFactory f;
    return f;
}
} // namespace

void setMainWindowFactory(MainWindowFactory factory) { mainWindowFactory() = std::move(factory); }

void abrirConfiguracaoReduzida(QWidget *parent)
{
    qv::configwindow::abrirConfiguracaoReduzida(parent);
}

namespace {

// Bare window holding the logged operator, for a start without a main window factory
// (the start-up's own tests).
class TemporaryMainWindow : public QMainWindow
{
public:
    TemporaryMainWindow(qv::datamodule::TDM &dm, qv::operators::OperatorSession &s) : m_dm(dm), m_s(s)
    {
        setObjectName(QStringLiteral("Form1"));
        setWindowTitle(QStringLiteral("QUORVEL"));
        m_cfgMon = qv::config::ConfigIni().lerConfigSistema().CfgMon;
        auto *tb = addToolBar(QStringLiteral("Principal"));
        QAction *trocar = tb->addAction(QStringLiteral("Trocar Operador"));
        QAction *operadores = tb->addAction(QStringLiteral("Operadores"));
        QAction *sair = tb->addAction(QStringLiteral("Sair"));
        sair->setObjectName(QStringLiteral("IMG_SAIR2"));
        sair->setToolTip(QStringLiteral("Sair do Programa"));
        connect(trocar, &QAction::triggered, this, [this] {
            qv::login::trocarOperador(m_dm, m_s, m_cfgMon, this);
            atualizar();
        });
        connect(operadores, &QAction::triggered, this, [this] {
            if (m_s.NivelOperador != 1) {
                qv::Messages::warning(QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!"), this);
                return;
            }
            qv::operators::TForm_operador w(m_dm, &m_s, m_cfgMon, this);
            w.exec();
            atualizar();
        });
        connect(sair, &QAction::triggered, this, [this] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            copiasDeSeguranca(m_dm);
            QApplication::restoreOverrideCursor();
            close();
        });
        m_label = new QLabel(this);
        m_label->setAlignment(Qt::AlignCenter);
        setCentralWidget(m_label);
        resize(800, 600);
        atualizar();
    }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (!m_fechado) {
            m_fechado = true;
            fecharProgramaPrincipal(m_dm, m_s, m_cfgMon);
        }
        e->accept();
    }

private:
    void atualizar()
    {
        m_label->setText(m_s.textoStatus());
        statusBar()->showMessage(m_s.textoStatus());
    }

    qv::datamodule::TDM &m_dm;
    qv::operators::OperatorSession &m_s;
    QLabel *m_label = nullptr;
    int m_cfgMon = 0;
    bool m_fechado = false;
};

} // namespace

QMainWindow *startMainWindow(qv::datamodule::TDM &dm, qv::operators::OperatorSession &session, int bancoAtualizado)
{
    if (mainWindowFactory()) {
        QMainWindow *w = mainWindowFactory()(dm, session, bancoAtualizado);
        if (w)
            w->show();
        return w;
    }
    auto *w = new TemporaryMainWindow(dm, session);
    w->show();
    return w;
}

int runMainProgram(QApplication &app)
{
    QApplication::setApplicationName(kTituloAplicacao);
    // SIGTERM, SIGINT and SIGHUP close the windows as the exit does: the main window's
    // close logs the operator off and releases the connection, then the loop ends
    qv::SignalExit::install([](int) { qv::SignalExit::closeAllWindowsAndQuit(); });
    // settings hold the database password: a file others could read is closed to them
    qv::IniFile::tightenPermissions(qv::config::ConfigIni::caminho());
    qv::IniFile::tightenPermissions(qv::Registry::machineFilePath());
    qv::IniFile::tightenPermissions(qv::Registry::userFilePath());
    try {
        qv::db::prepareEmbedded(raizFirebird());
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message());
        return 1;
    }

    // the data home's file through the data home's server: a program killed at any moment
    // never holds up the others
    qv::datamodule::TDM::usarServidorDados(true);
    qv::datamodule::TDM dm;
    dm.abrirFormConfig = [] { abrirConfiguracaoReduzida(); };
    if (!dm.carregar()) {
        // a signal during the first connection also reaches the database client, which
        // then ends the connections it holds: the start was ended, the database is sound
        return qv::SignalExit::lastSignal() != 0 ? 0 : 1;
    }
    // the database client took SIGINT and SIGTERM when it attached: ours go back
    qv::SignalExit::reinstall();

    // the login window's creation brings the schema up to date
    auto acesso = std::make_unique<qv::login::TForm_acesso>(dm);
    dm.PrimeiraCarga = 1;
    try {
        acesso->exec();
    } catch (...) {
    }
    if (acesso->AcessoLiberado != 1)
        return 0;
    // the registers the main window keeps open: the login window needs none of them (its
    // table test runs their statements itself), so they are read once an operator is in
    dm.abrirDatasetsIniciais();

    qv::operators::OperatorSession session;
    qv::login::CarregarOperador(session, acesso->operadorAceito(), dm, qv::config::ConfigIni().lerMon());
    std::unique_ptr<QMainWindow> main(startMainWindow(dm, session, acesso->BancoAtualizado));
    dm.ModoAcesso = qv::login::kModoAbertura;
    acesso.reset();
    // a signal that came while the login ended is served now
    const int rc = qv::SignalExit::lastSignal() != 0 ? 0 : app.exec();
    if (main)
        main->close();
    main.reset();
    return rc;
}

} // namespace qv::startup
