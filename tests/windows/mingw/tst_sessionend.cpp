// The system's requests to end: heard once watched, answered only after the
// orderly end, and left to the system again once the watch stops.

#include "check.h"

#include "platform/sessionend_windows.h"

#include <atomic>

namespace {

struct Heard
{
    std::atomic<int> count{0};
    std::atomic<DWORD> last{~DWORD(0)};
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ~Heard() { CloseHandle(event); }
};

void hear(DWORD request, void *context)
{
    auto *heard = static_cast<Heard *>(context);
    heard->last = request;
    ++heard->count;
    SetEvent(heard->event);
}

// Stops the watch whatever a check says.
struct Watch
{
    explicit Watch(Heard &heard) { started = watchEndRequests(hear, &heard); }
    ~Watch() { stopWatchingEndRequests(); }
    EndWatchStart started;
};

// What the console child heard, as its exit code.
enum : DWORD {
    ConsoleChildHeardBreak = 10,
    ConsoleChildHeardOther,
    ConsoleChildHeardNothing,
    ConsoleChildNoConsole,
    ConsoleChildNotWatching,
};

struct EndSession
{
    HWND window;
    WPARAM ending;
    LPARAM flags;
    LRESULT answer = -1;
};

DWORD WINAPI sendEndSession(void *context)
{
    auto *message = static_cast<EndSession *>(context);
    message->answer = SendMessageW(message->window, WM_ENDSESSION, message->ending, message->flags);
    return 0;
}

} // namespace

WINDOWS_TEST(logOffIsHeardAndAllowed)
{
    Heard heard;
    Watch watch(heard);
    CHECK(watch.started == EndWatchStart::Watching);
    const HWND window = endRequestWindow();
    CHECK(window != nullptr);
    // Sent, so it has been handled when the answer comes.
    CHECK(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) == TRUE);
    CHECK(heard.count == 1);
    CHECK(heard.last == DWORD(CTRL_LOGOFF_EVENT));
}

WINDOWS_TEST(sessionEndWaitsForTheOrderlyEnd)
{
    Heard heard;
    HANDLE sender = nullptr;
    EndSession message{nullptr, TRUE, 0};
    {
        Watch watch(heard);
        CHECK(watch.started == EndWatchStart::Watching);
        message.window = endRequestWindow();
        // A shutdown that asked no question first.
        sender = CreateThread(nullptr, 0, sendEndSession, &message, 0, nullptr);
        CHECK(sender != nullptr);
        CHECK(WaitForSingleObject(heard.event, 10000) == WAIT_OBJECT_0);
        CHECK(heard.last == DWORD(CTRL_SHUTDOWN_EVENT));
        // Heard, and the answer held back: the system would end the process
        // as soon as it came. The window's thread, waiting, takes no further
        // message; one that had answered would take this one at once.
        DWORD_PTR ignored = 0;
        CHECK(SendMessageTimeoutW(message.window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored) == 0);
        CHECK(WaitForSingleObject(sender, 0) == WAIT_TIMEOUT);
    }
    // The watch's end lets the answer go.
    const DWORD answered = WaitForSingleObject(sender, 10000);
    CloseHandle(sender);
    CHECK(answered == WAIT_OBJECT_0);
    CHECK(message.answer == 0);
    CHECK(heard.count == 1);
}

WINDOWS_TEST(questionThenEndIsHeardOnce)
{
    Heard heard;
    Watch watch(heard);
    CHECK(watch.started == EndWatchStart::Watching);
    const HWND window = endRequestWindow();
    CHECK(SendMessageW(window, WM_QUERYENDSESSION, 0, 0) == TRUE);
    // A cancelled end answers at once.
    CHECK(SendMessageW(window, WM_ENDSESSION, FALSE, 0) == 0);
    CHECK(heard.count == 1);
    CHECK(heard.last == DWORD(CTRL_SHUTDOWN_EVENT));
}

WINDOWS_TEST(oneWatchAtATime)
{
    Heard first;
    Heard second;
    HWND window = nullptr;
    {
        Watch watch(first);
        CHECK(watch.started == EndWatchStart::Watching);
        CHECK(watchEndRequests(hear, &second) == EndWatchStart::AlreadyWatching);
        window = endRequestWindow();
    }
    // Gone with its watch, and free again.
    CHECK(endRequestWindow() == nullptr);
    CHECK(!IsWindow(window));
    Watch again(second);
    CHECK(again.started == EndWatchStart::Watching);
    CHECK(SendMessageW(endRequestWindow(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) == TRUE);
    CHECK(second.count == 1);
    CHECK(first.count == 0);
}

int consoleBreakChild()
{
    Heard heard;
    Watch watch(heard);
    if (watch.started != EndWatchStart::Watching)
        return ConsoleChildNotWatching;
    if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0))
        return ConsoleChildNoConsole;
    // Would have ended this process if it were not caught.
    if (WaitForSingleObject(heard.event, 10000) != WAIT_OBJECT_0)
        return ConsoleChildHeardNothing;
    return heard.last == DWORD(CTRL_BREAK_EVENT) ? ConsoleChildHeardBreak : ConsoleChildHeardOther;
}

WINDOWS_TEST(consoleBreakIsHeard)
{
    if (underWine())
        SKIP("Wine gives a child no console of its own (8), or the child does not end (10)");
    // In a console of its own: a test started without one cannot send it.
    const PROCESS_INFORMATION child = startChild(ConsoleBreakArgument, CREATE_NEW_CONSOLE);
    const std::optional<DWORD> code = childExitCode(child, 30000);
    CHECK(code.has_value());
    if (*code == ConsoleChildNoConsole)
        SKIP("the child got no console to send the event to");
    CHECK(*code != ConsoleChildNotWatching);
    CHECK(*code == ConsoleChildHeardBreak);
}
