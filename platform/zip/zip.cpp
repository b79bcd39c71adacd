#include "qv/zip/zip.h"

#include "qv/wholefile.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>
#include <zlib.h>

#include <memory>

namespace qv::zip {

namespace {

QString textoZip(zip_error_t *e)
{
    return QString::fromLocal8Bit(zip_error_strerror(e));
}

QString textoZip(zip_t *z)
{
    return QString::fromLocal8Bit(zip_strerror(z));
}

struct Fechar
{
    void operator()(zip_t *z) const
    {
        if (z)
            zip_discard(z);
    }
};
using Zip = std::unique_ptr<zip_t, Fechar>;

Zip abrir(const QString &arquivo, int flags, QString *erro)
{
    int codigo = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), flags, &codigo);
    if (!z && erro) {
        zip_error_t e;
        zip_error_init_with_code(&e, codigo);
        *erro = QStringLiteral("o arquivo %1 não pôde ser aberto como zip: %2").arg(arquivo, textoZip(&e));
        zip_error_fini(&e);
    }
    return Zip(z);
}

// CRC-32 and size of a file, read in blocks.
bool crcDoArquivo(const QString &caminho, quint32 &crc, qint64 &tamanho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    uLong c = crc32(0L, Z_NULL, 0);
    tamanho = 0;
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(bloco.data(), bloco.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        c = crc32(c, reinterpret_cast<const Bytef *>(bloco.constData()), uInt(n));
        tamanho += n;
    }
    crc = quint32(c);
    return true;
}

} // namespace

OperacoesArquivo &operacoes()
{
    static OperacoesArquivo ops;
    return ops;
}

bool renomear(const QString &de, const QString &para)
{
    if (operacoes().renomear)
        return operacoes().renomear(de, para);
    return QFile::rename(de, para);
}

bool nomeSeguro(const QString &entrada)
{
    if (entrada.isEmpty() || entrada == QLatin1String(".") || entrada == QLatin1String(".."))
        return false;
    return !entrada.contains(QLatin1Char('/')) && !entrada.contains(QLatin1Char('\\'))
           && !entrada.contains(QLatin1Char(':')) && !entrada.contains(QChar(0));
}

QString adicionar(const QString &arquivo, const Entradas &entradas)
{
    for (const auto &[nome, caminho] : entradas)
        if (!nomeSeguro(nome) || !QFileInfo(caminho).isFile())
            return QStringLiteral("o arquivo %1 não pode ser compactado").arg(caminho);
    return qv::writeFileWhole(arquivo, [&](const QString &temp) -> QString {
        // the new archive starts as a copy of the old one, whose other entries stay
        if (QFileInfo(arquivo).isFile()) {
            const QString falha = qv::copyFileWhole(arquivo, temp, 0600);
            if (!falha.isEmpty())
                return falha;
        } else {
            QFile::remove(temp);
        }
        QString erro;
        zip_t *z = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE, nullptr);
        if (!z)
            return QStringLiteral("o arquivo %1 não pôde ser aberto como zip").arg(arquivo);
        for (const auto &[nome, caminho] : entradas) {
            zip_source_t *s = zip_source_file(z, QFile::encodeName(caminho).constData(), 0, -1);
            const zip_int64_t i = s ? zip_file_add(z, nome.toUtf8().constData(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                                    : -1;
            if (i < 0) {
                if (s)
                    zip_source_free(s);
                erro = QStringLiteral("o arquivo %1 não pôde ser compactado: %2").arg(caminho, textoZip(z));
                break;
            }
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 9);
        }
        if (!erro.isEmpty()) {
            zip_discard(z);
            return erro;
        }
        if (zip_close(z) != 0) {
            erro = QStringLiteral("o arquivo %1 não pôde ser gravado: %2").arg(arquivo, textoZip(z));
            zip_discard(z);
            return erro;
        }
        return {};
    });
}

QStringList listar(const QString &arquivo, QString *erro)
{
    QStringList nomes;
    Zip z = abrir(arquivo, ZIP_RDONLY | ZIP_CHECKCONS, erro);
    if (!z)
        return nomes;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char *nome = zip_get_name(z.get(), zip_uint64_t(i), 0))
            nomes << QString::fromUtf8(nome);
    return nomes;
}

QString extrair(const QString &arquivo, const QString &entrada, const QString &destino)
{
    if (!nomeSeguro(entrada))
        return QStringLiteral("o nome %1 do arquivo compactado não é aceito").arg(entrada);
    QString erro;
    Zip z = abrir(arquivo, ZIP_RDONLY, &erro);
    if (!z)
        return erro;
    const zip_int64_t i = zip_name_locate(z.get(), entrada.toUtf8().constData(), 0);
    if (i < 0)
        return QStringLiteral("o arquivo compactado não tem %1").arg(entrada);
    return qv::writeFileWhole(destino, [&](const QString &temp) -> QString {
        zip_file_t *f = zip_fopen_index(z.get(), zip_uint64_t(i), 0);
        if (!f)
            return QStringLiteral("%1 não pôde ser lido: %2").arg(entrada, textoZip(z.get()));
        QFile saida(temp);
        if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            zip_fclose(f);
            return QStringLiteral("%1 não pôde ser gravado").arg(temp);
        }
        QByteArray bloco(1 << 20, Qt::Uninitialized);
        QString falha;
        for (;;) {
            // libzip checks the entry's CRC when the last block is read
            const zip_int64_t n = zip_fread(f, bloco.data(), zip_uint64_t(bloco.size()));
            if (n < 0) {
                falha = QStringLiteral("%1 está danificado: %2")
                            .arg(entrada, QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(f))));
                break;
            }
            if (n == 0)
                break;
            if (saida.write(bloco.constData(), n) != n) {
                falha = QStringLiteral("%1 não pôde ser gravado").arg(destino);
                break;
            }
        }
        zip_fclose(f);
        saida.close();
        return falha;
    });
}

QString copiarVerificado(const QString &origem, const QString &destino)
{
    quint32 crcOrigem = 0;
    qint64 tamOrigem = 0;
    if (!crcDoArquivo(origem, crcOrigem, tamOrigem))
        return QStringLiteral("o arquivo %1 não pôde ser lido").arg(origem);
    if (QFileInfo(destino).isDir())
        return QStringLiteral("%1 é uma pasta").arg(destino);
    return qv::writeFileWhole(destino, [&](const QString &temp) -> QString {
        QFile de(origem), para(temp);
        if (!de.open(QIODevice::ReadOnly))
            return QStringLiteral("o arquivo %1 não pôde ser lido").arg(origem);
        if (!para.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("o arquivo %1 não pôde ser criado").arg(temp);
        QByteArray bloco(1 << 20, Qt::Uninitialized);
        qint64 copiados = 0;
        for (;;) {
            const qint64 n = de.read(bloco.data(), bloco.size());
            if (n < 0)
                return QStringLiteral("o arquivo %1 não pôde ser lido").arg(origem);
            if (n == 0)
                break;
            if (operacoes().escrita && !operacoes().escrita(destino, copiados, n))
                return QStringLiteral("a cópia para %1 foi interrompida").arg(destino);
            if (para.write(bloco.constData(), n) != n)
                return QStringLiteral("a cópia para %1 não pôde ser gravada (disco cheio?)").arg(destino);
            copiados += n;
        }
        if (!para.flush())
            return QStringLiteral("a cópia para %1 não pôde ser gravada (disco cheio?)").arg(destino);
        para.close();
        quint32 crc = 0;
        qint64 tam = 0;
        if (!crcDoArquivo(temp, crc, tam) || crc != crcOrigem || tam != tamOrigem)
            return QStringLiteral("a cópia para %1 não confere com o original").arg(destino);
        return {};
    });
}

} // namespace qv::zip
