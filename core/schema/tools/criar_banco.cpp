// quorvel-criar-banco <arquivo.fdb>: creates an empty CONTROLE.FDB at the current schema
// version. Used by the installation on first use.
//
// Database login: the user from --usuario, else the environment (QUORVEL_USUARIO_BD),
// else [BANCO] USUARIO_BD of config.ini in the data home, else "SYSDBA"; the password from
// the environment (QUORVEL_SENHA_BD), else [BANCO] SENHA_BD of config.ini, else empty (the
// embedded engine accepts any). The password is never taken on the command line, where
// every user of the machine could read it; there is no built-in password.
#include "qv/datahome.h"
#include "qv/db/environment.h"
#include "qv/db/error.h"
#include "qv/schema/schema.h"
#ifdef QV_COM_RECINI
#include "qv/receipt/recini.h"
#endif
#include "qv/settings/inifile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QElapsedTimer>

namespace {

QString lerConfig(const QString &key)
{
    const QString ini = qv::findCaseInsensitive(qv::dataHome(), QStringLiteral("config.ini"));
    if (!QFileInfo::exists(ini))
        return {};
    return qv::IniFile(ini).readString(QStringLiteral("BANCO"), key).trimmed();
}

QString primeiroPreenchido(std::initializer_list<QString> valores)
{
    for (const QString &v : valores)
        if (!v.isEmpty())
            return v;
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-criar-banco"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Cria o banco de dados CONTROLE.FDB vazio na versão %1.").arg(qv::schema::versaoAtual()));
    parser.addHelpOption();
    QCommandLineOption usuario(QStringLiteral("usuario"), QStringLiteral("Usuário do banco de dados."),
                               QStringLiteral("nome"));
    parser.addOption(usuario);
    parser.addPositionalArgument(QStringLiteral("arquivo"), QStringLiteral("Caminho do arquivo .fdb a criar."));
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 1) {
        err << "Uso: quorvel-criar-banco [--usuario NOME] <arquivo.fdb>\n"
               "A senha do banco vem de QUORVEL_SENHA_BD ou de SENHA_BD em [BANCO] do config.ini.\n";
        return 2;
    }
    const QString caminho = QFileInfo(args.first()).absoluteFilePath();
    if (QFileInfo::exists(caminho)) {
        err << "O arquivo " << caminho << " já existe. Nada foi alterado.\n";
        return 1;
    }
    if (!QDir().mkpath(QFileInfo(caminho).absolutePath())) {
        err << "Não foi possível criar a pasta " << QFileInfo(caminho).absolutePath() << ".\n";
        return 1;
    }

    qv::db::ConnectionParams params;
    params.database = caminho;
    params.user = primeiroPreenchido({parser.value(usuario), qEnvironmentVariable("QUORVEL_USUARIO_BD"),
                                      lerConfig(QStringLiteral("USUARIO_BD")), QStringLiteral("SYSDBA")});
    params.password = primeiroPreenchido({qEnvironmentVariable("QUORVEL_SENHA_BD"), lerConfig(QStringLiteral("SENHA_BD"))});

    try {
        qv::db::prepareEmbedded(qv::dataPath(QStringLiteral("firebird")));
        QElapsedTimer t;
        t.start();
        qv::schema::createDatabase(params);
        out << "Banco de dados criado em " << caminho << " (versão " << qv::schema::versaoAtual() << ", "
            << t.elapsed() << " ms).\n";
#ifdef QV_COM_RECINI
        // the receipt's correspondent list beside the new database (never over the shop's own)
        QString erroRec;
        if (!qv::receipt::garantirRecIni(QFileInfo(caminho).absolutePath(), &erroRec))
            err << erroRec << "\n";
#endif
    } catch (const qv::db::DbError &e) {
        err << "Falha ao criar o banco de dados " << caminho << ". DETALHE: " << e.message() << "\n";
        return 1;
    } catch (const std::exception &e) {
        err << "Falha ao criar o banco de dados " << caminho << ". DETALHE: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    return 0;
}
