/*
 * Runs the registered tests one after another, prints a result line for each and exits with 0 only
 * if none failed. The same executable doubles as the tests' child process: startChild launches it
 * again with an argument that wmain looks at before it runs any test. A started child goes on to
 * childExitCode, which closes its process handle.
 */
#include "check.h"

#include <cstdio>
#include <cwchar>
#include <filesystem>

std::vector<TestCase> &testCases()
{
    // Built on first use, because static registrations in other source files may run before this
    // file's own statics exist.
    static std::vector<TestCase> cases;
    return cases;
}

bool underWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

TemporaryFolder::TemporaryFolder()
{
    wchar_t base[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, base);
    static int count = 0;
    // The process id keeps parallel runs apart and the count keeps one run's folders apart:
    // process 1234's second folder ends in 1234-2.
    m_path = std::wstring(base) + L"quelvard-windows-" + std::to_wstring(GetCurrentProcessId()) + L"-"
        + std::to_wstring(++count);
    CreateDirectoryW(m_path.c_str(), nullptr);
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

PROCESS_INFORMATION startChild(const wchar_t *argument, DWORD flags)
{
    wchar_t self[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Quoted, so that a space in the path doesn't shift the argument out of argv[1].
    std::wstring command = L"\"" + std::wstring(self) + L"\" " + argument;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child = {};
    CHECK(CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup, &child));
    CloseHandle(child.hThread);
    return child;
}

std::optional<DWORD> childExitCode(const PROCESS_INFORMATION &child, DWORD timeout)
{
    std::optional<DWORD> code;
    if (WaitForSingleObject(child.hProcess, timeout) == WAIT_OBJECT_0) {
        DWORD exitCode = 0;
        if (GetExitCodeProcess(child.hProcess, &exitCode))
            code = exitCode;
    } else {
        // This 2 is never returned: code stays empty, which is how callers recognise a timeout.
        TerminateProcess(child.hProcess, 2);
    }
    CloseHandle(child.hProcess);
    return code;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc > 1 && std::wcscmp(argv[1], WaitForeverArgument) == 0) {
        Sleep(INFINITE);
        return 0;
    }
    if (argc > 1 && std::wcscmp(argv[1], ConsoleBreakArgument) == 0)
        return consoleBreakChild();
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    for (const TestCase &test : testCases()) {
        try {
            test.run();
            std::printf("PASS   %s\n", test.name);
            ++passed;
        } catch (const CheckFailed &failure) {
            std::printf("FAIL   %s: %s\n", test.name, failure.what.c_str());
            ++failed;
        } catch (const Skipped &skip) {
            std::printf("SKIP   %s: %s\n", test.name, skip.why.c_str());
            ++skipped;
        }
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
    return failed == 0 ? 0 : 1;
}
