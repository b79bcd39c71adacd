// Zip archives and verified copies on real files.
#include "qv/zip/zip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void escrever(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Zip, EntriesAddedReplacedListedAndExtracted)
{
    QTemporaryDir d;
    QDir().mkpath(d.filePath("sub"));
    escrever(d.filePath("sub/CONTROLE.FDB"), QByteArray(300000, 'x') + "fim");
    escrever(d.filePath("sub/foto.jpg"), "jpeg");
    const QString zip = d.filePath("BackupQuorv.zip");
    ASSERT_EQ(qv::zip::adicionar(zip, {{"CONTROLE.FDB", d.filePath("sub/CONTROLE.FDB")}}), "");
    ASSERT_EQ(qv::zip::adicionar(zip, {{"foto.jpg", d.filePath("sub/foto.jpg")}}), "");
    EXPECT_EQ(qv::zip::listar(zip), QStringList({"CONTROLE.FDB", "foto.jpg"})) << "stored without folders";
    EXPECT_LT(QFileInfo(zip).size(), 10000) << "deflated";
    // the same name is replaced, the other entry stays
    escrever(d.filePath("sub/CONTROLE.FDB"), "novo");
    ASSERT_EQ(qv::zip::adicionar(zip, {{"CONTROLE.FDB", d.filePath("sub/CONTROLE.FDB")}}), "");
    EXPECT_EQ(qv::zip::listar(zip), QStringList({"CONTROLE.FDB", "foto.jpg"}));
    ASSERT_EQ(qv::zip::extrair(zip, "CONTROLE.FDB", d.filePath("saida.fdb")), "");
    EXPECT_EQ(ler(d.filePath("saida.fdb")), "novo");
    EXPECT_EQ(QDir(d.path()).entryList({"*.tmp*", ".*qv*"}, QDir::Files | QDir::Hidden), QStringList()) << "no leftovers";

    // names that are not bare are refused, a missing entry or a non-zip said so
    for (const char *nome : {"../x", "/etc/passwd", "a/b", "..", ""})
        EXPECT_FALSE(qv::zip::nomeSeguro(nome)) << nome;
    EXPECT_NE(qv::zip::extrair(zip, "../CONTROLE.FDB", d.filePath("x")), "");
    EXPECT_NE(qv::zip::extrair(zip, "OUTRO.FDB", d.filePath("x")), "");
    EXPECT_FALSE(QFile::exists(d.filePath("x")));
    escrever(d.filePath("lixo.zip"), "isto não é um zip");
    QString erro;
    EXPECT_TRUE(qv::zip::listar(d.filePath("lixo.zip"), &erro).isEmpty());
    EXPECT_FALSE(erro.isEmpty());
}

TEST(Zip, VerifiedCopyReplacesOnlyWhenWhole)
{
    QTemporaryDir d;
    const QString origem = d.filePath("origem.zip"), destino = d.filePath("destino.zip");
    escrever(origem, QByteArray(3 << 20, 'a'));
    escrever(destino, "cópia anterior");
    {
        // the copy stops halfway: the previous copy stays as it was
        qv::zip::OperacoesArquivo ops;
        ops.escrita = [](const QString &, qint64 jaCopiados, qint64) { return jaCopiados < (1 << 20); };
        qv::zip::GuardaOperacoes g(ops);
        EXPECT_NE(qv::zip::copiarVerificado(origem, destino), "");
        EXPECT_EQ(ler(destino), QByteArray("cópia anterior"));
    }
    EXPECT_EQ(qv::zip::copiarVerificado(origem, destino), "");
    EXPECT_EQ(ler(destino), ler(origem));
    // a folder where the file should go, a missing source
    QDir().mkpath(d.filePath("pasta.zip"));
    EXPECT_NE(qv::zip::copiarVerificado(origem, d.filePath("pasta.zip")), "");
    EXPECT_NE(qv::zip::copiarVerificado(d.filePath("nada"), destino), "");
    EXPECT_EQ(ler(destino), ler(origem));
}
