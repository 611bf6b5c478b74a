#pragma once

#include <QList>
#include <QtGlobal>

#include <functional>

// Milliseconds on a monotonic clock; the policy's default time source.
qint64 steadyClockMs();

// How long a page that failed to load `failedTries` times in a row waits
// before it tries again by itself: 2 s, doubling up to every 30 s.
qint64 retryDelayMs(int failedTries);

// Decides what a renderer crash leads to: the page is reloaded, but only
// a few times within a window of time, so a page that crashes on every load,
// or a while after each, ends on an error page instead of looping.
class CrashReloadPolicy
{
public:
    enum class Action { Reload, ShowError };

    explicit CrashReloadPolicy(std::function<qint64()> clockMs = steadyClockMs,
                               int maxReloads = 3, qint64 windowMs = 5 * 60 * 1000);

    // Call once per crash. A Reload is counted against the window; a
    // ShowError is not, so the next crash after the window has moved on
    // reloads again.
    Action onCrash();

    // Forget earlier reloads, e.g. when the player asks for another try.
    void reset();

private:
    std::function<qint64()> m_clockMs;
    int m_maxReloads;
    qint64 m_windowMs;
    QList<qint64> m_reloadTimes; // oldest first, only those inside the window
};
