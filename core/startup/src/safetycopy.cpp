#include "qv/startup/safetycopy.h"

#include "qv/datahome.h"
#include "qv/datamodule/tdm.h"
#include "qv/operators/operatorsession.h"

#include "qv/config/configini.h"
#include "qv/messages.h"
#include "qv/signalexit.h"
#include "qv/wholefile.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace qv::startup {

QString caminhoCopiaMaquina()
{
    return qv::dataPath(QStringLiteral("copia_seguranca/ctrlseg.fdb"));
}

QString caminhoCopiaDados()
{
    return qv::dataPath(QStringLiteral("DADOS/ctrlseg.fdb"));
}

bool copiaVencida(const QString &copia, const QDate &hoje)
{
    const QFileInfo fi(copia);
    if (!fi.exists())
        return true;
    return hoje.addDays(-2) > fi.lastModified().date();
}

namespace {
QString gbakPath()
{
    const QString env = qEnvironmentVariable("QV_GBAK");
    if (!env.isEmpty())
        return env;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    return found.isEmpty() ? QStringLiteral("/usr/bin/gbak") : found;
}
} // namespace

int tempoLimiteCopiaMs()
{
    // minutes, a fraction allowed ("0,5" is half a minute)
    const double minutos = qv::config::ConfigIni().arquivo().readFloat(QStringLiteral("BANCO"),
                                                                        QStringLiteral("TEMPO_COPIA_SEGURANCA"),
                                                                        kTempoCopiaPadraoMin);
    const double valido = minutos > 0 && minutos <= 24 * 60 ? minutos : kTempoCopiaPadraoMin;
    return std::max(1000, int(valido * 60 * 1000));
}

namespace {

// Stops a program that outlived its time; waits for it to be gone.
void encerrar(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.kill();
    p.waitForFinished(5000);
}

QString textoMinutos(qint64 ms)
{
    if (ms < 60000)
        return QStringLiteral("%1 segundos").arg((ms + 999) / 1000);
    const qint64 min = (ms + 59999) / 60000;
    return min == 1 ? QStringLiteral("1 minuto") : QStringLiteral("%1 minutos").arg(min);
}

} // namespace

bool copiarBanco(const QString &database, const QString &user, const QString &password, const QString &destino,
                 QString *erro, qint64 limiteMs, const AndamentoCopia &andamento)
{
    auto falha = [&](const QString &m) {
        if (erro)
            *erro = m;
        return false;
    };
    if (database.isEmpty())
        return falha(QStringLiteral("banco de dados não informado"));
    if (limiteMs < 0)
        limiteMs = tempoLimiteCopiaMs();

    // user and password travel in the environment, never on the command line
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), user.isEmpty() ? QStringLiteral("SYSDBA") : user);
    env.insert(QStringLiteral("ISC_PASSWORD"), password);

    const QString motivo = qv::writeFileWhole(
        destino,
        [&](const QString &temp) -> QString {
            QFile::remove(temp); // gbak creates the database file itself
            QProcess backup, restore;
            backup.setProcessEnvironment(env);
            restore.setProcessEnvironment(env);
            backup.setStandardOutputProcess(&restore);
            restore.setStandardOutputFile(QProcess::nullDevice());
            backup.start(gbakPath(), {QStringLiteral("-b"), QStringLiteral("-g"), database, QStringLiteral("stdout")});
            restore.start(gbakPath(), {QStringLiteral("-c"), QStringLiteral("stdin"), temp});
            QElapsedTimer relogio;
            relogio.start();
            bool venceu = false, interrompida = false;
            while (backup.state() != QProcess::NotRunning || restore.state() != QProcess::NotRunning) {
                if (relogio.elapsed() >= limiteMs) {
                    venceu = true;
                    break;
                }
                QProcess &esperado = backup.state() != QProcess::NotRunning ? backup : restore;
                esperado.waitForFinished(int(std::clamp<qint64>(limiteMs - relogio.elapsed(), 1, 100)));
                if (andamento && !andamento(relogio.elapsed())) {
                    interrompida = true;
                    break;
                }
            }
            if (venceu || interrompida) {
                encerrar(backup);
                encerrar(restore);
                return venceu ? QStringLiteral("a cópia não terminou em %1 e foi interrompida").arg(textoMinutos(limiteMs))
                              : QStringLiteral("a cópia foi interrompida porque o programa está sendo encerrado");
            }
            const bool okB = backup.exitStatus() == QProcess::NormalExit && backup.exitCode() == 0;
            const bool okR = restore.exitStatus() == QProcess::NormalExit && restore.exitCode() == 0;
            if (!okB || !okR || !QFileInfo(temp).isFile()) {
                const QString detalhe =
                    QString::fromLocal8Bit(backup.readAllStandardError() + restore.readAllStandardError()).trimmed();
                if (backup.error() == QProcess::FailedToStart)
                    return QStringLiteral("o programa %1 não pôde ser iniciado").arg(gbakPath());
                return detalhe.isEmpty() ? QStringLiteral("a cópia não pôde ser feita") : detalhe;
            }
            return {};
        },
        0600);
    if (!motivo.isEmpty())
        return falha(motivo);
    return true;
}

OrigemCopia origemDaCopia(const qv::datamodule::DatabaseLocation &loc, const qv::db::ConnectionParams &conexao)
{
    if (!conexao.viaServidor.isEmpty() && (loc.database.isEmpty() || loc.database == conexao.database))
        return {conexao.viaServidor + conexao.database, conexao.user, conexao.password};
    return {loc.database.isEmpty() ? conexao.database : loc.database, loc.user, loc.password};
}

ResultadoCopias atualizarCopias(qv::datamodule::TDM &dm, const QDate &hoje, QString *erro, const AndamentoCopia &andamento)
{
    const QString maquina = caminhoCopiaMaquina();
    if (!copiaVencida(maquina, hoje))
        return ResultadoCopias::NaoVencidas;
    const OrigemCopia origem = origemDaCopia(dm.localizacao(), dm.CONEX.params());
    if (!copiarBanco(origem.database, origem.user, origem.password, maquina, erro, -1, andamento))
        return ResultadoCopias::Falhou;
    // the copy in DADOS holds the same contents (a new file, so its date tells the truth)
    const QString falha = qv::copyFileWhole(maquina, caminhoCopiaDados(), 0600);
    if (!falha.isEmpty()) {
        if (erro)
            *erro = falha;
        return ResultadoCopias::Falhou;
    }
    return ResultadoCopias::Feitas;
}

bool copiasDeSeguranca(qv::datamodule::TDM &dm, const QDate &hoje)
{
    if (!copiaVencida(caminhoCopiaMaquina(), hoje))
        return false;
    // a small window says what the exit is waiting for; the main window keeps painting
    std::unique_ptr<QDialog> aviso;
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        aviso = std::make_unique<QDialog>(QApplication::activeWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        aviso->setObjectName(QStringLiteral("Panel_copia"));
        aviso->setWindowTitle(QStringLiteral("QUORVEL"));
        aviso->setModal(true);
        auto *lay = new QVBoxLayout(aviso.get());
        lay->addWidget(new QLabel(QStringLiteral("Fazendo a cópia de segurança do banco de dados. Aguarde..."), aviso.get()));
        auto *barra = new QProgressBar(aviso.get());
        barra->setRange(0, 0);
        lay->addWidget(barra);
        aviso->show();
        QCoreApplication::processEvents();
    }
    QString erro;
    const ResultadoCopias r = atualizarCopias(dm, hoje, &erro, [&](qint64) {
        if (aviso)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // a signal ends the program at once: the copy gives way, the old one stays
        return qv::SignalExit::lastSignal() == 0;
    });
    aviso.reset();
    if (r == ResultadoCopias::Falhou && qv::SignalExit::lastSignal() == 0) {
        const bool cursor = QGuiApplication::overrideCursor() != nullptr;
        if (cursor)
            QGuiApplication::restoreOverrideCursor();
        qv::Messages::warning(QStringLiteral("A cópia de segurança do banco de dados não foi feita.\n%1\n\n"
                                             "A cópia anterior foi mantida.")
                                  .arg(erro));
        if (cursor)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    return r == ResultadoCopias::Feitas;
}

void fecharProgramaPrincipal(qv::datamodule::TDM &dm, const qv::operators::OperatorSession &s, int cfgMon)
{
    if (cfgMon == 1) {
        dm.Tag = 1;
        dm.GravarMonit(QStringLiteral("SAIU DO PROGRAMA"), s.CodOperador);
    }
    dm.liberarConexao();
}

} // namespace qv::startup
