#include "qv/startup/safetycopy.h"

#include "qv/datahome.h"
#include "qv/datamodule/tdm.h"
#include "qv/operators/operatorsession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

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

bool copiarBanco(const QString &database, const QString &user, const QString &password, const QString &destino,
                 QString *erro)
{
    auto falha = [&](const QString &m) {
        if (erro)
            *erro = m;
        return false;
    };
    if (database.isEmpty())
        return falha(QStringLiteral("banco de dados não informado"));
    QDir().mkpath(QFileInfo(destino).absolutePath());
    const QString temp = destino + QStringLiteral(".novo");
    QFile::remove(temp);

    // user and password travel in the environment, never on the command line
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), user.isEmpty() ? QStringLiteral("SYSDBA") : user);
    env.insert(QStringLiteral("ISC_PASSWORD"), password);

    QProcess backup, restore;
    backup.setProcessEnvironment(env);
    restore.setProcessEnvironment(env);
    backup.setStandardOutputProcess(&restore);
    restore.setStandardOutputFile(QProcess::nullDevice());
    backup.start(gbakPath(), {QStringLiteral("-b"), QStringLiteral("-g"), database, QStringLiteral("stdout")});
    restore.start(gbakPath(), {QStringLiteral("-c"), QStringLiteral("stdin"), temp});
    const bool okB = backup.waitForFinished(-1) && backup.exitStatus() == QProcess::NormalExit && backup.exitCode() == 0;
    const bool okR = restore.waitForFinished(-1) && restore.exitStatus() == QProcess::NormalExit
        && restore.exitCode() == 0;
    if (!okB || !okR || !QFileInfo(temp).isFile()) {
        const QString detalhe = QString::fromLocal8Bit(backup.readAllStandardError() + restore.readAllStandardError());
        QFile::remove(temp);
        return falha(detalhe.trimmed().isEmpty() ? QStringLiteral("a cópia não pôde ser feita") : detalhe.trimmed());
    }
    QFile::remove(destino);
    if (!QFile::rename(temp, destino)) {
        QFile::remove(temp);
        return falha(QStringLiteral("não foi possível gravar ") + destino);
    }
    QFile f(destino);
    if (f.open(QIODevice::ReadWrite)) {
        const QDateTime agora = QDateTime::currentDateTime();
        f.setFileTime(agora, QFileDevice::FileModificationTime);
        f.close();
    }
    return true;
}

bool copiasDeSeguranca(qv::datamodule::TDM &dm, const QDate &hoje)
{
    const QString maquina = caminhoCopiaMaquina();
    if (!copiaVencida(maquina, hoje))
        return false;
    const auto &loc = dm.localizacao();
    QString database = loc.database;
    if (database.isEmpty() && dm.CONEX.isOpen())
        database = dm.CONEX.params().database;
    if (!copiarBanco(database, loc.user, loc.password, maquina))
        return false;
    // the copy in DADOS holds the same contents, so its date tells the truth
    const QString dados = caminhoCopiaDados();
    QFile::remove(dados + QStringLiteral(".novo"));
    if (QFile::copy(maquina, dados + QStringLiteral(".novo"))) {
        QFile::remove(dados);
        QFile::rename(dados + QStringLiteral(".novo"), dados);
        QFile f(dados);
        if (f.open(QIODevice::ReadWrite)) {
            f.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
            f.close();
        }
    }
    return true;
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
