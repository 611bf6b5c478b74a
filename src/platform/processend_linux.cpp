/*
 * Ends one process with SIGKILL, refusing pids that kill reads as groups.
 */
#include "platform/processend.h"

#include <csignal>
#include <sys/types.h>

bool endProcess(std::int64_t pid)
{
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), SIGKILL) == 0;
}
