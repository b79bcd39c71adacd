#include "qv/testing/filesizelimit.h"
#include "qv/wholefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray lerArquivo(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void gravar(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

int modo(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Only the target remains in the folder: no temporary file is left behind.
QStringList conteudoDaPasta(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(WholeFile, WritesNewAndReplacesOldKeepingItsPermissions)
{
    QTemporaryDir dir;
    const QString alvo = dir.filePath("sub/relatorio.pdf");
    EXPECT_EQ(qv::writeFileWhole(alvo, QByteArray("primeiro")), QString());
    EXPECT_EQ(lerArquivo(alvo), "primeiro");
    EXPECT_EQ(modo(alvo) & 0600, 0600);

    ASSERT_EQ(::chmod(QFile::encodeName(alvo).constData(), 0640), 0);
    EXPECT_EQ(qv::writeFileWhole(alvo, QByteArray("segundo, maior")), QString());
    EXPECT_EQ(lerArquivo(alvo), "segundo, maior");
    EXPECT_EQ(modo(alvo), 0640);

    EXPECT_EQ(qv::writeFileWhole(alvo, QByteArray("privado"), 0600), QString());
    EXPECT_EQ(modo(alvo), 0600);
    EXPECT_EQ(conteudoDaPasta(dir.filePath("sub")), QStringList{"relatorio.pdf"});

    // through a symbolic link: the file it names is replaced, the link stays
    const QString link = dir.filePath("atalho.pdf");
    ASSERT_TRUE(QFile::link(alvo, link));
    EXPECT_EQ(qv::writeFileWhole(link, QByteArray("pelo atalho")), QString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(lerArquivo(alvo), "pelo atalho");

    const QString copia = dir.filePath("copia.pdf");
    EXPECT_EQ(qv::copyFileWhole(alvo, copia), QString());
    EXPECT_EQ(lerArquivo(copia), "pelo atalho");
}

TEST(WholeFile, AnyFailureLeavesThePreviousFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString alvo = dir.filePath("planilha.xlsx");
    gravar(alvo, "conteúdo anterior");

    // the writer refuses
    QString erro = qv::writeFileWhole(alvo, [](const QString &) { return QStringLiteral("sem dados"); });
    EXPECT_TRUE(erro.contains("planilha.xlsx")) << erro.toStdString();
    EXPECT_TRUE(erro.contains("sem dados")) << erro.toStdString();

    // the writer throws
    erro = qv::writeFileWhole(alvo, [](const QString &) -> QString { throw std::runtime_error("x"); });
    EXPECT_FALSE(erro.isEmpty());

    // the writer makes no file
    erro = qv::writeFileWhole(alvo, [](const QString &t) { QFile::remove(t); return QString(); });
    EXPECT_FALSE(erro.isEmpty());

    // a full disk: the write past the limit fails
    {
        qv::testing::FileSizeLimit cheio(4096);
        erro = qv::writeFileWhole(alvo, QByteArray(100000, 'x'));
    }
    EXPECT_TRUE(erro.startsWith("Não foi possível gravar o arquivo ")) << erro.toStdString();
    {
        const QString origem = dir.filePath("grande.bin");
        gravar(origem, QByteArray(100000, 'y'));
        qv::testing::FileSizeLimit cheio(4096);
        EXPECT_FALSE(qv::copyFileWhole(origem, alvo).isEmpty());
    }
    EXPECT_FALSE(qv::copyFileWhole(dir.filePath("nao_existe.bin"), alvo).isEmpty());
    EXPECT_EQ(lerArquivo(alvo), "conteúdo anterior");
    EXPECT_EQ(conteudoDaPasta(dir.path()), (QStringList{"grande.bin", "planilha.xlsx"}));

    // not a regular file
    QDir(dir.path()).mkdir("pasta");
    EXPECT_FALSE(qv::writeFileWhole(dir.filePath("pasta"), QByteArray("x")).isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath("pasta")).isDir());
    // a folder that cannot be written
    EXPECT_FALSE(qv::writeFileWhole("/proc/qv-nao-pode/arquivo.pdf", QByteArray("x")).isEmpty());
}

TEST(WholeFile, AKilledWriterLeavesThePreviousFile)
{
    QTemporaryDir dir;
    const QString alvo = dir.filePath("ctrlseg.fdb");
    gravar(alvo, "cópia anterior");
    int pronto[2];
    ASSERT_EQ(::pipe(pronto), 0);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        qv::writeFileWhole(alvo, [&](const QString &temp) {
            QFile f(temp);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(50000, 'n'));
            f.flush();
            (void)!::write(pronto[1], "1", 1);
            for (;;)
                ::pause();
            return QString();
        });
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(pronto[0], &c, 1), 1);
    ::kill(filho, SIGKILL);
    int status = 0;
    ::waitpid(filho, &status, 0);
    ::close(pronto[0]);
    ::close(pronto[1]);
    EXPECT_EQ(lerArquivo(alvo), "cópia anterior");
    EXPECT_EQ(qv::writeFileWhole(alvo, QByteArray("nova")), QString());
    EXPECT_EQ(lerArquivo(alvo), "nova");
}
