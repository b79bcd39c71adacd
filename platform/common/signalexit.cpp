#include "qv/signalexit.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace qv {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_fds[2] = {-1, -1};
volatile sig_atomic_t g_last = 0;
std::function<void(int)> *g_end = nullptr;

extern "C" void onSignal(int sig)
{
    const int saved = errno;
    g_last = sig;
    const char b = char(sig);
    (void)!::write(g_fds[0], &b, 1);
    errno = saved;
}

void installHandler(int sig)
{
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
}

bool ours(int sig)
{
    struct sigaction sa {};
    return ::sigaction(sig, nullptr, &sa) == 0 && !(sa.sa_flags & SA_SIGINFO) && sa.sa_handler == onSignal;
}

// A program that has not ended some seconds after the signal (a window that keeps
// opening others, a call that does not come back) is ended there and then.
void startLastResort(int sig)
{
    static std::once_flag once;
    std::call_once(once, [sig] {
        std::thread([sig] {
            std::this_thread::sleep_for(std::chrono::milliseconds(SignalExit::kLastResortMs));
            std::fprintf(stderr, "Encerrado %d s depois do sinal %d sem terminar normalmente.\n",
                         SignalExit::kLastResortMs / 1000, sig);
            std::_Exit(128 + sig);
        }).detach();
    });
}

} // namespace

void SignalExit::install(std::function<void(int)> end)
{
    if (!g_end)
        g_end = new std::function<void(int)>();
    *g_end = std::move(end);
    if (g_fds[0] >= 0) {
        reinstall();
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0) {
        g_fds[0] = g_fds[1] = -1;
        return;
    }
    auto *notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buf[16];
        ssize_t n;
        while ((n = ::read(g_fds[1], buf, sizeof buf)) > 0)
            for (ssize_t i = 0; i < n; ++i) {
                startLastResort(int(buf[i]));
                // the signal may have interrupted a wait of this thread: the EINTR it left
                // in errno is no concern of the ending (libraries that read errno after a
                // call that succeeded would take it for their own)
                errno = 0;
                if (g_end && *g_end)
                    (*g_end)(int(buf[i]));
            }
    });
    for (int sig : kSignals)
        installHandler(sig);
}

void SignalExit::reinstall()
{
    if (g_fds[0] < 0)
        return;
    for (int sig : kSignals)
        if (!ours(sig))
            installHandler(sig);
}

bool SignalExit::installed()
{
    if (g_fds[0] < 0)
        return false;
    for (int sig : kSignals)
        if (!ours(sig))
            return false;
    return true;
}

int SignalExit::lastSignal() { return int(g_last); }

void SignalExit::closeAllWindowsAndQuit()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // a dialog's own loop returns first; the rest follows on the next turn. done()
            // rather than reject(): a window that refuses to close (or asks first) does
            // not hold the program, as when the session ends
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->done(QDialog::Rejected);
            else
                modal->close();
            QTimer::singleShot(10, QCoreApplication::instance(), &SignalExit::closeAllWindowsAndQuit);
            return;
        }
        QApplication::closeAllWindows();
    }
    QCoreApplication::quit();
}

} // namespace qv
