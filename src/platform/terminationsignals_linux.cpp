#include "platform/terminationsignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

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

    // The handler only writes to the pipe; the notifier reads it on the
    // event loop's thread.
    auto notifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this] {
        unsigned char number = 0;
        if (::read(s_pipe[0], &number, 1) == 1)
            emit received(number);
    });
    m_listener = std::move(notifier);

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
    m_listener.reset();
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
