// quorvel-dados <raiz> <lock folder> <user>: keeps the data home's database server.
// Started by the first program that needs the server (qv::db::garantirServidorDados), in a
// session of its own: it prepares the server's root, starts the server, writes
// <raiz>/servidor.porta once the server answers, and stops the server a few seconds after
// no program holds <raiz>/servidor.uso any more (or ends when the server ends).
// The user's password comes in QV_DADOS_SENHA, never on the command line.
#include "qv/db/servidordados.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <vector>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_fim = 0;

void aoSinal(int) { g_fim = 1; }

void parar(QProcess &servidor)
{
    const pid_t pid = pid_t(servidor.processId());
    // the server sometimes lets the first SIGTERM pass: repeat, then insist
    for (int i = 0; i < 40 && servidor.state() != QProcess::NotRunning; ++i) {
        if (pid > 0)
            ::kill(pid, i < 32 ? SIGTERM : SIGKILL);
        servidor.waitForFinished(250);
    }
}

} // namespace

// Whatever the starting program had open stays with it: its database and lock files (whose
// locks would otherwise outlive it here) and the pipes of whoever waits for its output.
void fecharHerdados()
{
    std::vector<int> fds;
    if (DIR *d = ::opendir("/proc/self/fd")) {
        while (dirent *e = ::readdir(d)) {
            const int fd = std::atoi(e->d_name);
            if (fd > 2 && fd != ::dirfd(d))
                fds.push_back(fd);
        }
        ::closedir(d);
    }
    for (const int fd : fds)
        ::close(fd);
}

int main(int argc, char **argv)
{
    fecharHerdados();
    ::setsid(); // outlives the program that started it and its terminal
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "uso: quorvel-dados <raiz> <pasta de travas> <usuario>\n");
        return 2;
    }
    const QString raiz = QString::fromLocal8Bit(argv[1]);
    const QString lockDir = QString::fromLocal8Bit(argv[2]);
    const QString usuario = QString::fromLocal8Bit(argv[3]);
    const QString senha = qEnvironmentVariable("QV_DADOS_SENHA");
    qunsetenv("QV_DADOS_SENHA");
    std::signal(SIGTERM, aoSinal);
    std::signal(SIGINT, aoSinal);
    std::signal(SIGHUP, SIG_IGN);

    const int porta = qv::db::servidor::portaLivre();
    const QString erro = qv::db::servidor::prepararRaiz(raiz, lockDir, porta, usuario, senha);
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "quorvel-dados: %s\n", qPrintable(erro));
        return 1;
    }
    QProcess servidor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), raiz);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lockDir);
    servidor.setProcessEnvironment(env);
    servidor.setProcessChannelMode(QProcess::ForwardedChannels);
    servidor.start(qv::db::servidor::binario(), {});
    if (!servidor.waitForStarted(10000)) {
        std::fprintf(stderr, "quorvel-dados: o servidor não iniciou: %s\n", qPrintable(servidor.errorString()));
        return 1;
    }
    for (int i = 0; i < 400 && !qv::db::servidor::portaAtende(porta); ++i) {
        if (servidor.state() == QProcess::NotRunning) {
            std::fprintf(stderr, "quorvel-dados: o servidor terminou ao iniciar\n");
            return 1;
        }
        QThread::msleep(25);
    }
    const QString arquivoPorta = raiz + QStringLiteral("/servidor.porta");
    {
        QSaveFile f(arquivoPorta);
        if (!f.open(QIODevice::WriteOnly)
            || f.write(QByteArray::number(porta) + ' ' + QByteArray::number(QCoreApplication::applicationPid()) + '\n') < 0
            || !f.commit()) {
            parar(servidor);
            return 1;
        }
    }

    const int uso = ::open(QFile::encodeName(raiz + QStringLiteral("/servidor.uso")).constData(),
                           O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    int livres = 0;
    while (!g_fim && servidor.state() != QProcess::NotRunning) {
        servidor.waitForFinished(1000);
        // no program holds the shared lock: after three looks in a row the server goes,
        // and the lock stays taken until it is gone so no program reaches a dying server
        if (uso >= 0 && ::flock(uso, LOCK_EX | LOCK_NB) == 0) {
            if (++livres >= 3)
                break;
            ::flock(uso, LOCK_UN);
        } else {
            livres = 0;
        }
    }
    QFile::remove(arquivoPorta);
    parar(servidor);
    if (uso >= 0)
        ::close(uso);
    return 0;
}
