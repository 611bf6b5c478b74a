#include "platform/processend.h"

#if defined(Q_OS_WIN)
#include <qt_windows.h>
#else
#include <csignal>
#include <sys/types.h>
#endif

bool endProcess(qint64 pid)
{
    if (pid <= 0)
        return false;
#if defined(Q_OS_WIN)
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid));
    if (!process)
        return false;
    const bool ended = TerminateProcess(process, 1);
    CloseHandle(process);
    return ended;
#else
    return ::kill(pid_t(pid), SIGKILL) == 0;
#endif
}
