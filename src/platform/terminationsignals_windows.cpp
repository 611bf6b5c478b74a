#include "platform/terminationsignals.h"
#include "platform/sessionend_windows.h"

#include <QMetaObject>

#include <stdexcept>

namespace {

// Runs on a thread of the system's or of the watch's own: the signal is
// queued to the event loop's thread.
void deliver(DWORD request, void *context)
{
    auto *instance = static_cast<TerminationSignals *>(context);
    QMetaObject::invokeMethod(instance, [instance, request] { emit instance->received(int(request)); },
                              Qt::QueuedConnection);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    switch (watchEndRequests(deliver, this)) {
    case EndWatchStart::Watching:
        return;
    case EndWatchStart::AlreadyWatching:
        throw std::logic_error("TerminationSignals: only one instance at a time");
    case EndWatchStart::Failed:
        break;
    }
    throw std::runtime_error("Cannot watch for the end of the session.");
}

TerminationSignals::~TerminationSignals()
{
    stopWatchingEndRequests();
}
