#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// Milliseconds on a monotonic clock; the policy's default time source.
qint64 steadyClockMs();

// How long a page that failed to load `failedTries` times in a row waits
// before it tries again by itself: 2 s, doubling up to every 30 s.
qint64 retryDelayMs(int failedTries);

// Decides what a renderer crash leads to: the page is reloaded, but only a
// few times in a row, so a page that crashes on every load, or a while after
// each, however long that while, ends on an error page instead of looping.
// The count starts again only after the page has run without a crash for
// much longer than such a loop takes.
class CrashReloadPolicy
{
public:
    enum class Action { Reload, ShowError };

    explicit CrashReloadPolicy(std::function<qint64()> clockMs = steadyClockMs,
                               int maxReloads = 3, qint64 calmMs = 30 * 60 * 1000);

    // Call once per crash. A crash `calmMs` or more after the one before it
    // starts a fresh count.
    Action onCrash();

    // Forget earlier crashes, e.g. when the player asks for another try.
    void reset();

private:
    std::function<qint64()> m_clockMs;
    int m_maxReloads;
    qint64 m_calmMs;
    int m_reloads = 0;
    std::optional<qint64> m_lastCrash;
};
