#pragma once

// A small harness for the platform layer's Windows tests, which build with
// MinGW-w64 without Qt and run under Wine.

#include <optional>
#include <string>
#include <vector>

#include <windows.h>

struct TestCase
{
    const char *name;
    void (*run)();
};

std::vector<TestCase> &testCases();

struct TestRegistration
{
    TestRegistration(const char *name, void (*run)()) { testCases().push_back({name, run}); }
};

#define WINDOWS_TEST(name)                                   \
    static void name();                                      \
    static const TestRegistration name##Registration(#name, name); \
    static void name()

// Thrown by CHECK and SKIP; the harness reports them.
struct CheckFailed
{
    std::string what;
};
struct Skipped
{
    std::string why;
};

#define CHECK(condition)                                                                  \
    do {                                                                                  \
        if (!(condition))                                                                 \
            throw CheckFailed{std::string(__FILE__) + ":" + std::to_string(__LINE__) + ": " #condition}; \
    } while (false)

#define SKIP(why) throw Skipped{why}

// Whether this runs under Wine, whose stubs answer some calls with nothing.
bool underWine();

// A folder of this test's own under the temporary folder, removed with it.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    std::wstring path(const std::wstring &name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};

// The argument that makes this program a child that waits to be ended.
inline constexpr wchar_t WaitForeverArgument[] = L"--wait-forever";
// The argument that makes it a child in a console of its own that sends
// itself Ctrl+Break while watching; its exit code says what it heard.
inline constexpr wchar_t ConsoleBreakArgument[] = L"--console-break";
int consoleBreakChild();

// Starts this program again with `argument`; `flags` as CreateProcessW's.
PROCESS_INFORMATION startChild(const wchar_t *argument, DWORD flags = 0);

// Waits up to `timeout` ms for the child's end and lets its handle go (a
// child still running then is ended). Its exit code, or empty if it had not
// ended.
std::optional<DWORD> childExitCode(const PROCESS_INFORMATION &child, DWORD timeout);
