#include "platform/terminationsignals.h"

#include <QSocketNotifier>

#include <stdexcept>

#ifdef Q_OS_WIN
#include <QMetaObject>

#include <atomic>

#include <qt_windows.h>
#else
#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN

namespace {

std::atomic<TerminationSignals *> s_instance{nullptr};
HANDLE s_finished = nullptr;

// Runs on a thread of the system's own.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    TerminationSignals *instance = s_instance.load();
    if (!instance)
        return FALSE;
    QMetaObject::invokeMethod(instance, [instance, event] { emit instance->received(int(event)); },
                              Qt::QueuedConnection);
    // After these the system ends the process as soon as the handler
    // returns: wait (within the system's own limit) for the orderly end.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(s_finished, INFINITE);
    return TRUE;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    TerminationSignals *expected = nullptr;
    if (!s_instance.compare_exchange_strong(expected, this))
        throw std::logic_error("TerminationSignals: only one instance at a time");
    s_finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

TerminationSignals::~TerminationSignals()
{
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    s_instance = nullptr;
    SetEvent(s_finished);
}

#else

namespace {

constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};
int s_pipe[2] = {-1, -1};
// The handler may run on any thread, also while the destructor runs: it
// writes only to the end it read from here, and the destructor closes that
// end only once no handler is between reading and writing it.
std::atomic<int> s_writeEnd{-1};
std::atomic<int> s_handlersRunning{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free atomics");

extern "C" void onSignal(int signal)
{
    // Only async-signal-safe calls here.
    const int savedErrno = errno;
    ++s_handlersRunning;
    if (const int end = s_writeEnd.load(); end != -1) {
        const unsigned char number = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(end, &number, 1);
    }
    --s_handlersRunning;
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (s_pipe[0] != -1)
        throw std::logic_error("TerminationSignals: only one instance at a time");
    if (::pipe(s_pipe) != 0)
        throw std::runtime_error("Cannot create the pipe for termination signals.");
    for (const int end : s_pipe)
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    // A full pipe must never block the handler; the signals already in it
    // are enough to end the client.
    ::fcntl(s_pipe[1], F_SETFL, ::fcntl(s_pipe[1], F_GETFL) | O_NONBLOCK);
    s_writeEnd = s_pipe[1];

    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : Handled)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : Handled)
        ::sigaction(signal, &action, nullptr);
    delete m_notifier;
    // A handler that has not read the end yet finds none; one that has is
    // waited for, so that no write reaches a closed or reused descriptor.
    s_writeEnd = -1;
    while (s_handlersRunning.load() != 0)
        std::this_thread::yield();
    for (int &end : s_pipe) {
        ::close(end);
        end = -1;
    }
}

void TerminationSignals::readPipe()
{
    unsigned char number = 0;
    if (::read(s_pipe[0], &number, 1) == 1)
        emit received(number);
}

#endif
