#pragma once

// The system's requests to end this process, heard in plain Win32 (the
// Windows side of TerminationSignals): the console's events and the end of
// the session. A process with windows gets no console event for a log-off or
// shutdown; Windows asks its top-level windows instead (WM_QUERYENDSESSION,
// then WM_ENDSESSION, after whose answer it ends the process). A hidden
// top-level window on a thread of its own hears those, so the answer can
// wait while the event loop ends the client in order.

#include <windows.h>

// Called on a thread of the system's or of the watch's own; `request` is a
// console event: CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT, and
// CTRL_LOGOFF_EVENT or CTRL_SHUTDOWN_EVENT also for the session's end.
using EndRequestHandler = void (*)(DWORD request, void *context);

enum class EndWatchStart { Watching, AlreadyWatching, Failed };

// Starts hearing the requests, one watch at a time.
EndWatchStart watchEndRequests(EndRequestHandler handler, void *context);

// The orderly end is done: no handler call runs or comes after this returns,
// the system's calls that waited for it return, and the requests get their
// default handling back.
void stopWatchingEndRequests();

// The hidden window that hears the session's end; null while not watching.
HWND endRequestWindow();
