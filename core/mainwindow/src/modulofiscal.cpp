#include "qv/mainwindow/modulofiscal.h"

#include "qv/datahome.h"
#include "qv/mainwindow/servicos.h"

#include <QFileInfo>

namespace qv::mainwindow {

QString caminhoModuloFiscal()
{
    return qv::dataPath(QStringLiteral("DADOS/Fiscor"));
}

QString iniciarModuloFiscal()
{
    const QString programa = caminhoModuloFiscal();
    const QFileInfo fi(programa);
    if (!fi.exists())
        return QStringLiteral("o arquivo %1 não existe").arg(programa);
    if (!fi.isFile() || !fi.isExecutable())
        return QStringLiteral("o arquivo %1 não é um programa executável").arg(programa);
    if (!iniciarPrograma(programa))
        return QStringLiteral("o sistema não conseguiu iniciar %1").arg(programa);
    return {};
}

} // namespace qv::mainwindow
