// Ending a process, as a stuck renderer is ended.

#include "check.h"

#include "platform/processend.h"

#include <string>

namespace {

PROCESS_INFORMATION startChild(const wchar_t *argument)
{
    wchar_t self[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" " + argument;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child = {};
    CHECK(CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child));
    CloseHandle(child.hThread);
    return child;
}

} // namespace

WINDOWS_TEST(endsARunningChild)
{
    const PROCESS_INFORMATION child = startChild(WaitForeverArgument);
    CHECK(WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT);
    const bool ended = endProcess(child.dwProcessId);
    const DWORD waited = WaitForSingleObject(child.hProcess, 10000);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(child.hProcess, 2);
    CloseHandle(child.hProcess);
    CHECK(ended);
    CHECK(waited == WAIT_OBJECT_0);
    CHECK(code == 1);
}

WINDOWS_TEST(refusesWhatNamesNoProcess)
{
    CHECK(!endProcess(0));
    CHECK(!endProcess(-1));
    // Past what a Windows process id can be.
    CHECK(!endProcess(std::int64_t(1) << 40));
}
