#include "qv/stock/productextras/productphoto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv::stock::productextras {

QString arquivoFotoProduto(const QString &pastaBanco, qint64 codigo)
{
    QString pasta = pastaBanco;
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')) && !pasta.endsWith(QLatin1Char('\\')))
        pasta += QLatin1Char('/');
    return pasta + QStringLiteral("imagem/") + QString::number(codigo) + QStringLiteral(".JPG");
}

bool copiarFotoProduto(const QString &origem, const QString &pastaBanco, qint64 codigo, QString *destino, QString *erro)
{
    const QString alvo = arquivoFotoProduto(pastaBanco, codigo);
    auto falha = [&](const QString &t) {
        if (erro)
            *erro = t;
        return false;
    };
    if (!QFileInfo(origem).isFile())
        return falha(QStringLiteral("Não foi possível ler o arquivo da foto:\r\r") + origem);
    if (!QDir().mkpath(QFileInfo(alvo).absolutePath()))
        return falha(QStringLiteral("Não foi possível criar a pasta das fotos:\r\r") + QFileInfo(alvo).absolutePath());
    if (QFileInfo(origem).canonicalFilePath() != QFileInfo(alvo).canonicalFilePath()) {
        // written beside and then put in place, so a failed copy keeps the old picture
        const QString temp = alvo + QStringLiteral(".novo");
        QFile::remove(temp);
        if (!QFile::copy(origem, temp))
            return falha(QStringLiteral("Não foi possível copiar a foto para:\r\r") + alvo);
        QFile::remove(alvo);
        if (!QFile::rename(temp, alvo)) {
            QFile::remove(temp);
            return falha(QStringLiteral("Não foi possível copiar a foto para:\r\r") + alvo);
        }
    }
    if (destino)
        *destino = alvo;
    return true;
}

bool removerFotoProduto(const QString &mostrado, const QString &pastaBanco, qint64 codigo)
{
    if (mostrado.trimmed().isEmpty() || codigo <= 0)
        return false;
    const QFileInfo proprio(arquivoFotoProduto(pastaBanco, codigo));
    const QFileInfo alvo(mostrado);
    if (!alvo.isFile() || !proprio.isFile() || alvo.canonicalFilePath() != proprio.canonicalFilePath())
        return false;
    return QFile::remove(alvo.canonicalFilePath());
}

} // namespace qv::stock::productextras
