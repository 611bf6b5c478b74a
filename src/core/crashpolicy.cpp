#include "core/crashpolicy.h"

#include <algorithm>

#include <chrono>
#include <utility>

qint64 steadyClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

qint64 retryDelayMs(int failedTries)
{
    constexpr qint64 FirstMs = 2000;
    constexpr qint64 LongestMs = 30000;
    qint64 delay = FirstMs;
    for (int i = 1; i < failedTries && delay < LongestMs; ++i)
        delay *= 2;
    return std::min(delay, LongestMs);
}

CrashReloadPolicy::CrashReloadPolicy(std::function<qint64()> clockMs, int maxReloads,
                                     qint64 windowMs)
    : m_clockMs(std::move(clockMs))
    , m_maxReloads(maxReloads)
    , m_windowMs(windowMs)
{
}

CrashReloadPolicy::Action CrashReloadPolicy::onCrash()
{
    const qint64 now = m_clockMs();
    // A reload exactly one window ago no longer counts.
    while (!m_reloadTimes.isEmpty() && now - m_reloadTimes.constFirst() >= m_windowMs)
        m_reloadTimes.removeFirst();

    if (m_reloadTimes.size() >= m_maxReloads)
        return Action::ShowError;
    m_reloadTimes.append(now);
    return Action::Reload;
}

void CrashReloadPolicy::reset()
{
    m_reloadTimes.clear();
}
