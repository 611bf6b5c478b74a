/*
 * Ends a process through a handle opened just for terminating it.
 */
#include "platform/processend.h"

#include <windows.h>

bool endProcess(std::int64_t pid)
{
    // Beyond MAXDWORD the cast would name another process: 4294967300 would become 4.
    if (pid <= 0 || pid > std::int64_t(MAXDWORD))
        return false;
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid));
    if (!process)
        return false;
    const bool ended = TerminateProcess(process, 1);
    CloseHandle(process);
    return ended;
}
