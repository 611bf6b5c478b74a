#pragma once

#include "core/crashpolicy.h"
#include "core/pagewatch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>

class QTimer;
class WebPage;

// Keeps a page the client shows going, and says what its window should show
// for it: a renderer that crashes is reloaded (a few times in a row, then
// the page waits for a retry); a page that does not answer a no-op script in
// time, or answers late again and again, loading or not, is reported stuck,
// and its reload ends the stuck renderer first. A load whose server sends
// nothing, or that never finishes, counts as failed, and a failed load of a
// page in use is tried again by itself, waiting longer after each failure.
//
// It knows no window: the window shows its reports (the error view, the
// stuck notice) and hands it the player's answers (retry, reload).
class PageKeeper : public QObject
{
    Q_OBJECT

public:
    // Made a child of `page`. `pageName` names the page in its messages.
    PageKeeper(WebPage *page, const QString &pageName);

    WebPage *page() const { return m_page; }
    QString pageName() const { return m_pageName; }

    // Whether the page's window shows it now: a page out of sight is not
    // asked whether it answers. Shown by default.
    void setShownCheck(std::function<bool()> shown) { m_shown = std::move(shown); }

    // Looks after the page from now on, whatever loads it.
    void setInUse() { m_inUse = true; }
    bool isInUse() const { return m_inUse; }
    // Marks the page as in use, then navigates; each call navigates again.
    void load(const QString &address);
    // The page is left (the game, for the lobby): no longer looked after
    // until loaded again, with a fresh count of crashes and failures; a
    // stuck renderer is ended and the error view goes.
    void endUse();
    // Loads the current address again as a new navigation: a page reached by
    // a form submission comes back by GET, without the submitted data. A
    // stuck page has its renderer ended first.
    void refresh();
    // Reloads the page as it is; a stuck page has its renderer ended first
    // (the player's 重新加载 on the notice, a pop-up's F5).
    void reload();
    // The player's retry after an error: the failed load again, or a reload
    // after crashes, with a fresh crash count.
    void retry();
    // For a page that goes away: a stuck renderer goes with it, as pages
    // that share it would stay stuck behind it.
    void endStuckRenderer();

    bool isStuck() const { return m_stuck; }
    bool isShowingError() const { return m_showingError; }

    // How often a shown page is asked whether it answers, how long it may
    // take before it counts as stuck, and after how long an answer is late
    // (a fifth of the deadline unless given).
    void setResponsivenessCheck(std::chrono::milliseconds interval, std::chrono::milliseconds deadline,
                                std::chrono::milliseconds late = {});
    // How long a load may go without any of its document, and in all,
    // before it counts as failed.
    void setLoadLimits(std::chrono::milliseconds noAnswer, std::chrono::milliseconds unfinished);
    // Replaces the limit on reloads after renderer crashes.
    void setCrashPolicy(const CrashReloadPolicy &policy) { m_crashPolicy = policy; }

signals:
    // Show the error view with `message` in place of the page; it says when
    // the page is tried again by itself, if it is.
    void errorShown(const QString &message);
    // The error view goes: the page is tried again or has come back.
    void errorCleared();
    // Show or take away the notice that the page does not answer.
    void stuckChanged(bool stuck);
    // A document of the page's is shown: its own, or its server's error page.
    void recovered();

private:
    void followFailedLoads();
    void watchLoads();
    void onRenderProcessTerminated(int status);
    void onLoadFailed(const QUrl &url, const QString &error);
    void onDocumentShown();
    void reloadSoon();
    // Ends the stuck renderer; the page is loaded again once it has gone.
    void restartRenderer();
    void showError(const QString &message);
    void setStuck(bool stuck);
    void checkResponsiveness();
    void checkLoad();

    WebPage *m_page;
    QString m_pageName;
    std::function<bool()> m_shown;
    bool m_inUse = false;
    QTimer *m_pulse;
    ResponsivenessProbe m_probe;
    bool m_stuck = false;
    bool m_endingRenderer = false;
    CrashReloadPolicy m_crashPolicy;
    bool m_showingError = false;
    QTimer *m_retryTimer = nullptr;
    int m_failedTries = 0;
    // What a retry loads after a failed load; empty after crashes.
    QUrl m_failedUrl;
    // The load in progress, if any: since when, whether any of its document
    // has come, and what it loads.
    QElapsedTimer m_loading;
    bool m_documentArrived = false;
    QUrl m_loadingUrl;
    LoadLimits m_loadLimits;
};
