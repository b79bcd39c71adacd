#include "qv/datamodule/dbpath.h"

#include "qv/config/configini.h"
#include "qv/datahome.h"

#include <QDir>
#include <QFileInfo>

namespace qv::datamodule {

QString msgBancoNaoConfigurado(const QString &dataHome)
{
    return QStringLiteral("Não foi possível comunicação com o Banco de Dados [ CONTROLE.FDB ] neste computador.\r\r"
                          "Verifique se na pasta %1 existe o arquivo controle.fdb, pois o mesmo precisa está la!")
        .arg(QDir::toNativeSeparators(dataHome + QStringLiteral("/DADOS")));
}

QString msgBancoLocalAusente(const QString &path)
{
    return QStringLiteral("Não foi possível comunicação com o Banco de Dados neste caminho no computador [ ") + path
        + QStringLiteral(" ]\r\rVerifique se o arqquivo de banco chamado: controle.fdb se encontra la nessa pasta!");
}

QString msgServidorInacessivel(const QString &address)
{
    return QStringLiteral("Não foi possível comunicação com o Banco de Dados neste endereço do Servidor: ") + address
        + QStringLiteral("\r\rVerifique se existe comunicação em Rede entre esse Computador e o Servidor.");
}

QString serverAddress(const qv::config::ConfigBanco &banco)
{
    return banco.Servidor.trimmed() + QLatin1Char(':') + banco.CaminhoBdServ.trimmed();
}

DatabaseLocation resolveDatabase(qv::config::ConfigIni &ini, const QString &dataHome)
{
    const QString localDb = qv::findCaseInsensitive(qv::findCaseInsensitive(dataHome, QStringLiteral("DADOS")),
                                                    QStringLiteral("CONTROLE.FDB"));
    const qv::config::ConfigBanco banco = ini.prepararAntesDeConectar(localDb);

    DatabaseLocation loc;
    loc.user = banco.UsuarioBd;
    loc.password = banco.SenhaBd;
    if (banco.TipoSys.isEmpty()) {
        loc.place = DatabasePlace::NotConfigured;
        loc.message = msgBancoNaoConfigurado(dataHome);
    } else if (banco.local()) {
        if (!banco.CaminhoBdMaq.isEmpty() && QFileInfo(banco.CaminhoBdMaq).isFile()) {
            loc.place = DatabasePlace::Local;
            loc.database = banco.CaminhoBdMaq;
        } else {
            loc.place = DatabasePlace::LocalMissing;
            loc.message = msgBancoLocalAusente(banco.CaminhoBdMaq);
        }
    } else {
        loc.place = DatabasePlace::Server;
        loc.database = serverAddress(banco);
    }
    return loc;
}

QString ObterCaminhoRede(const QString &path)
{
    const int colon = path.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return path;
    return path.left(colon) + path.mid(colon + 1);
}

QString AcertoCaminhoFoto(const QString &storedPath, const QString &serverPrefix)
{
    if (serverPrefix.isEmpty())
        return storedPath;
    return ObterCaminhoRede(storedPath);
}

} // namespace qv::datamodule
