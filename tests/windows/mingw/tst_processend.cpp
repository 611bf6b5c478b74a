// Ending a process, as a stuck renderer is ended.

#include "check.h"

#include "platform/processend.h"

WINDOWS_TEST(endsARunningChild)
{
    const PROCESS_INFORMATION child = startChild(WaitForeverArgument);
    CHECK(WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT);
    const bool ended = endProcess(child.dwProcessId);
    const std::optional<DWORD> code = childExitCode(child, 10000);
    CHECK(ended);
    // Ended with the code TerminateProcess was given.
    CHECK(code == std::optional<DWORD>(1));
}

WINDOWS_TEST(refusesWhatNamesNoProcess)
{
    CHECK(!endProcess(0));
    CHECK(!endProcess(-1));
    // Past what a Windows process id can be.
    CHECK(!endProcess(std::int64_t(1) << 40));
}
