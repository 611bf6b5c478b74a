#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the requests to end that come from outside the windows into a Qt
// signal on the event loop, so the client leaves the loop in order and its
// profile writes what it holds (the login cookie among it).
//
// Unix: SIGTERM (logout, shutdown), SIGINT (Ctrl+C in a terminal) and SIGHUP
// (the terminal went away). The handler only writes to a pipe; a socket
// notifier reads it on the event loop's thread.
// Windows: the console's Ctrl+C, Ctrl+Break, close, logoff and shutdown
// events, from the system's handler thread.
//
// One instance at a time. While it lives, further requests are still caught
// (and ignored) so that they cannot cut the orderly end short; its
// destruction gives the signals their default handling back.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    // `signal` is the Unix signal number, or the Windows console event.
    void received(int signal);

private:
    // Unix: takes one signal number out of the pipe.
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
