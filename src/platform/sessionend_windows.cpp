#include "platform/sessionend_windows.h"

#include <atomic>

namespace {

constexpr wchar_t WindowClass[] = L"QuelvardEndRequests";
// Shown by Windows while the client keeps the session from ending: saving
// the login (正在保存登录信息).
constexpr wchar_t BlockReason[] = L"\u6B63\u5728\u4FDD\u5B58\u767B\u5F55\u4FE1\u606F";

// Handler calls hold the lock shared; stopping takes it exclusively, so
// none runs once it has stopped.
SRWLOCK s_lock = SRWLOCK_INIT;
EndRequestHandler s_handler = nullptr;
void *s_context = nullptr;
bool s_watching = false;
// Set once the orderly end is done (manual reset).
HANDLE s_finished = nullptr;
HANDLE s_thread = nullptr;
std::atomic<HWND> s_window{nullptr};
// Whether this session's end was already told (WM_QUERYENDSESSION, then
// WM_ENDSESSION).
std::atomic<bool> s_sessionEndTold{false};

bool notify(DWORD request)
{
    AcquireSRWLockShared(&s_lock);
    const bool watching = s_watching;
    if (watching)
        s_handler(request, s_context);
    ReleaseSRWLockShared(&s_lock);
    return watching;
}

DWORD sessionEndRequest(LPARAM lParam)
{
    return (lParam & ENDSESSION_LOGOFF) ? CTRL_LOGOFF_EVENT : CTRL_SHUTDOWN_EVENT;
}

// Runs on a thread of the system's own.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    if (!notify(event))
        return FALSE;
    // After these the system ends the process as soon as the handler
    // returns: wait (within the system's own limit) for the orderly end.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(s_finished, INFINITE);
    return TRUE;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_QUERYENDSESSION:
        // The session may end; the orderly end begins now, and the answer to
        // WM_ENDSESSION waits for it.
        if (!s_sessionEndTold.exchange(true))
            notify(sessionEndRequest(lParam));
        ShutdownBlockReasonCreate(window, BlockReason);
        return TRUE;
    case WM_ENDSESSION:
        if (wParam) {
            if (!s_sessionEndTold.exchange(true))
                notify(sessionEndRequest(lParam));
            WaitForSingleObject(s_finished, INFINITE);
        }
        // Cancelled, the client still ends: it was told to.
        ShutdownBlockReasonDestroy(window);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

DWORD WINAPI windowThread(void *ready)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = WindowClass;
    // A second watch finds the class registered by the first.
    RegisterClassExW(&windowClass);
    // Top-level, never shown: a message-only window hears no session's end.
    const HWND window =
        CreateWindowExW(0, WindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    s_window = window;
    SetEvent(static_cast<HANDLE>(ready));
    if (!window)
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

} // namespace

EndWatchStart watchEndRequests(EndRequestHandler handler, void *context)
{
    if (!handler)
        return EndWatchStart::Failed;
    AcquireSRWLockExclusive(&s_lock);
    if (s_watching) {
        ReleaseSRWLockExclusive(&s_lock);
        return EndWatchStart::AlreadyWatching;
    }
    if (!s_finished)
        s_finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!s_finished || !ready) {
        if (ready)
            CloseHandle(ready);
        ReleaseSRWLockExclusive(&s_lock);
        return EndWatchStart::Failed;
    }
    ResetEvent(s_finished);
    s_sessionEndTold = false;
    s_thread = CreateThread(nullptr, 0, windowThread, ready, 0, nullptr);
    if (s_thread)
        WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
    if (!s_thread || !s_window.load()) {
        if (s_thread) {
            WaitForSingleObject(s_thread, INFINITE);
            CloseHandle(s_thread);
            s_thread = nullptr;
        }
        ReleaseSRWLockExclusive(&s_lock);
        return EndWatchStart::Failed;
    }
    s_handler = handler;
    s_context = context;
    s_watching = true;
    ReleaseSRWLockExclusive(&s_lock);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    return EndWatchStart::Watching;
}

void stopWatchingEndRequests()
{
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    AcquireSRWLockExclusive(&s_lock);
    const bool watching = s_watching;
    s_watching = false;
    s_handler = nullptr;
    s_context = nullptr;
    ReleaseSRWLockExclusive(&s_lock);
    if (!watching)
        return;
    // Lets a waiting answer return first: the window then takes its close.
    SetEvent(s_finished);
    PostMessageW(s_window.load(), WM_CLOSE, 0, 0);
    WaitForSingleObject(s_thread, INFINITE);
    CloseHandle(s_thread);
    s_thread = nullptr;
    s_window = nullptr;
}

HWND endRequestWindow()
{
    return s_window.load();
}
