// Whether this process holds a file open: what the end of a run waits on
// before it lets the profile's storage go.

#include "check.h"

#include "platform/openfiles.h"

namespace {

HANDLE create(const std::wstring &path, DWORD access)
{
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void makeFile(const std::wstring &path)
{
    const HANDLE file = create(path, GENERIC_WRITE);
    CHECK(file != INVALID_HANDLE_VALUE);
    CloseHandle(file);
}

} // namespace

WINDOWS_TEST(fileNotHeldIsNotOpen)
{
    TemporaryFolder folder;
    makeFile(folder.path(L"Cookies"));
    const HANDLE other = create(folder.path(L"Cookies-journal"), GENERIC_WRITE);
    CHECK(other != INVALID_HANDLE_VALUE);
    // An answer, not "cannot say": the system's session was there.
    const auto answer = isOpenInThisProcess(folder.path(L"Cookies"));
    CloseHandle(other);
    CHECK(answer == std::optional<bool>(false));
    CHECK(isOpenInThisProcess(folder.path(L"missing")) == std::optional<bool>(false));
}

WINDOWS_TEST(fileHeldIsOpenUntilLetGo)
{
    if (underWine())
        SKIP("Wine's Restart Manager names no process for any file");
    TemporaryFolder folder;
    CreateDirectoryW(folder.path(L"sub").c_str(), nullptr);
    const HANDLE held = create(folder.path(L"Cookies"), GENERIC_READ | GENERIC_WRITE);
    CHECK(held != INVALID_HANDLE_VALUE);
    const auto whileHeld = isOpenInThisProcess(folder.path(L"Cookies"));
    const auto throughDots = isOpenInThisProcess(folder.path(L"sub\\..\\Cookies"));
    CloseHandle(held);
    CHECK(whileHeld == std::optional<bool>(true));
    CHECK(throughDots == std::optional<bool>(true));
    CHECK(isOpenInThisProcess(folder.path(L"Cookies")) == std::optional<bool>(false));
}
