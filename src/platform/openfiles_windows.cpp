#include "platform/openfiles.h"

#include <windows.h>
#include <restartmanager.h>

#include <system_error>
#include <vector>

namespace {

// A Restart Manager session, the system's own answer to "which processes
// hold this file", documented and needing no rights over any process. (The
// other way, listing every handle of the system with NtQuerySystemInformation
// and asking each for its file, rests on undocumented layouts and can hang
// on a pipe's handle.)
class RestartManagerSession
{
public:
    RestartManagerSession()
    {
        WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
        m_started = RmStartSession(&m_handle, 0, key) == ERROR_SUCCESS;
    }
    ~RestartManagerSession()
    {
        if (m_started)
            RmEndSession(m_handle);
    }
    RestartManagerSession(const RestartManagerSession &) = delete;
    RestartManagerSession &operator=(const RestartManagerSession &) = delete;

    // The processes holding `file`; empty when the session cannot say.
    std::optional<std::vector<RM_PROCESS_INFO>> holders(const std::wstring &file)
    {
        if (!m_started)
            return std::nullopt;
        LPCWSTR files[] = {file.c_str()};
        if (RmRegisterResources(m_handle, 1, files, 0, nullptr, 0, nullptr) != ERROR_SUCCESS)
            return std::nullopt;
        std::vector<RM_PROCESS_INFO> processes;
        // The list may grow between the two calls: ask until it fits.
        for (int attempt = 0; attempt < 5; ++attempt) {
            UINT needed = 0;
            UINT count = UINT(processes.size());
            DWORD reasons = 0;
            const DWORD status = RmGetList(m_handle, &needed, &count, processes.data(), &reasons);
            if (status == ERROR_SUCCESS) {
                processes.resize(count);
                return processes;
            }
            if (status != ERROR_MORE_DATA)
                return std::nullopt;
            processes.resize(needed + 4);
        }
        return std::nullopt;
    }

private:
    DWORD m_handle = 0;
    bool m_started = false;
};

} // namespace

std::optional<bool> isOpenInThisProcess(const std::filesystem::path &path)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error)
        return false; // no such file
    RestartManagerSession session;
    const auto holders = session.holders(target.wstring());
    if (!holders)
        return std::nullopt;
    const DWORD self = GetCurrentProcessId();
    for (const RM_PROCESS_INFO &holder : *holders) {
        if (holder.Process.dwProcessId == self)
            return true;
    }
    return false;
}
