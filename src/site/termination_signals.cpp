#include "site/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may do almost nothing; it only writes a byte, and the event loop, woken by the
// other end of the pair, does the quitting.
int signalSockets[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

// Events processed outside every loop (a page painted while the window is built, before the main
// loop runs) would take the signal to an exit that does nothing; the exit waits for a loop.
void exitOnceALoopRuns()
{
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    else
        QTimer::singleShot(0, QCoreApplication::instance(), exitOnceALoopRuns);
}

} // namespace

void quitOnTerminationSignals()
{
    // Leaves every event loop, a dialog's or a download's as well as the main one, without
    // closing the window first: a question about unsaved changes would keep the program from
    // stopping. The changes are kept for the next start instead.
    callOnTerminationSignals(exitOnceALoopRuns);
}

void callOnTerminationSignals(const std::function<void()> &stop)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    auto *notifier =
        new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [stop] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(signalSockets[1], &byte, 1);
        stop();
    });

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // SIGHUP ignored when the program starts (under nohup) stays ignored. SIGINT ignored so
        // is only a shell's doing for the jobs it starts in the background: a SIGINT sent to one
        // of them is still a request to stop, told as SIGTERM is.
        struct sigaction inherited = {};
        if (signal == SIGHUP && ::sigaction(signal, nullptr, &inherited) == 0 &&
            inherited.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}
