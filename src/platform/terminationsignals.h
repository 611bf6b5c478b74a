#pragma once

#include <QObject>

#include <memory>

// Turns the requests to end that come from outside the windows into a Qt
// signal on the event loop, so the client leaves the loop in order and its
// profile writes what it holds (the login cookie among it).
//
// Linux: SIGTERM (logout, shutdown), SIGINT (Ctrl+C in a terminal) and SIGHUP
// (the terminal went away).
// Windows: the end of the session (log-off, shutdown, restart) and, with a
// console, its Ctrl+C, Ctrl+Break and close; the system ends the process
// once they are answered, so the answer waits for this object's end.
//
// One instance at a time. While it lives, further requests are still caught
// (and ignored) so that they cannot cut the orderly end short; its
// destruction gives the requests their default handling back.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    // `signal` is the Unix signal number, or the Windows console event
    // (CTRL_LOGOFF_EVENT or CTRL_SHUTDOWN_EVENT for the session's end).
    void received(int signal);

private:
    // What hears the requests on the event loop's thread, where the system
    // needs one.
    std::unique_ptr<QObject> m_listener;
};
