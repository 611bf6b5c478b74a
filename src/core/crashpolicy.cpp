/*
 * Times the recovery of a failing page: growing waits between failed loads, and a limit on reloads
 * after crashes.
 */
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
    // Failures 1 to 4 wait 2, 4, 8 and 16 s; the fifth reaches 32 and is cut to 30. Stopping there
    // also prevents overflow.
    for (int i = 1; i < failedTries && delay < LongestMs; ++i)
        delay *= 2;
    return std::min(delay, LongestMs);
}

CrashReloadPolicy::CrashReloadPolicy(std::function<qint64()> clockMs, int maxReloads,
                                     qint64 calmMs)
    : m_clockMs(std::move(clockMs))
    , m_maxReloads(maxReloads)
    , m_calmMs(calmMs)
{
}

CrashReloadPolicy::Action CrashReloadPolicy::onCrash()
{
    const qint64 now = m_clockMs();
    if (m_lastCrash && now - *m_lastCrash >= m_calmMs)
        m_reloads = 0;
    // Recorded even when the answer is ShowError, so calm is measured from the latest crash.
    m_lastCrash = now;
    if (m_reloads >= m_maxReloads)
        return Action::ShowError;
    ++m_reloads;
    return Action::Reload;
}

void CrashReloadPolicy::reset()
{
    m_reloads = 0;
    m_lastCrash.reset();
}
