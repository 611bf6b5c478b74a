#pragma once

#include "core/crashpolicy.h"
#include "core/pagewatch.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QUrl>

#include <chrono>

class ClientProfile;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class WebPage;
class WebView;

// The area of a window that shows a page: the view, placed 3 px beyond each
// edge so that the panel clips the engine's own edge, and, for a page that
// follows its loads, a load bar, reloads after renderer crashes and an error
// view with a retry button, so that the player is never left in front of an
// empty panel; a page that could not be reached is tried again by itself.
// Such a page stays hidden until its first document is loaded; a load whose
// server sends nothing, or that never finishes, counts as failed. Its page is
// also asked now and then whether it still answers, loading or not: a page
// that does not, or only late, gets a notice whose button ends its stuck
// renderer and loads it again.
class PagePanel : public QFrame
{
    Q_OBJECT

public:
    enum class Loads { Unwatched, Followed };

    explicit PagePanel(QWidget *parent = nullptr);
    ~PagePanel() override;

    // Creates the view on `profile`; call once, before anything else.
    // `pageName` names the page in the error view's messages.
    void createView(ClientProfile &profile, Loads loads, const QString &pageName = {});
    WebView *view() const { return m_view; }
    WebPage *page() const;

    // Starts the page's renderer process now, on its empty first document:
    // the first navigation takes that process over instead of waiting for a
    // new one.
    void warmUp();

    // Marks the page as in use, then navigates; each call navigates again.
    // Loads are followed only from the first call on.
    void load(const QString &address);
    bool isInUse() const { return m_inUse; }
    // Loads the current address again as a new navigation: a page reached by
    // a form submission comes back by GET, without the submitted data.
    void refresh();

    // How often a shown page is asked whether it answers, how long it may
    // take before it counts as stuck, and after how long an answer is late
    // (a fifth of the deadline unless given).
    void setResponsivenessCheck(std::chrono::milliseconds interval, std::chrono::milliseconds deadline,
                                std::chrono::milliseconds late = {});
    // How long a load may go without any of its document, and in all,
    // before it counts as failed.
    void setLoadLimits(std::chrono::milliseconds noAnswer, std::chrono::milliseconds unfinished);
    bool isPageStuck() const;
    // Ends the stuck renderer and loads the page again.
    void reloadStuckPage();

    // Replaces the limit on reloads after renderer crashes.
    void setCrashPolicy(const CrashReloadPolicy &policy) { m_crashPolicy = policy; }
    QWidget *errorView() const;

    // Places the view over the panel (and out of sight, left of it, while
    // asked to) and the load bar and error view with it.
    void fitBrowser();
    void setViewOutOfSight(bool outOfSight);

signals:
    // The document's title, read when a loaded document has been adapted.
    void titleChanged(const QString &title);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUpLoadBar();
    void setUpErrorView();
    void followLoads();
    void adaptDocument();
    void onRenderProcessTerminated(int status);
    void reloadSoon();
    void onLoadFailed(const QUrl &url, const QString &error);
    void showError(const QString &message);
    void retry();
    void setUpStuckNotice();
    void checkResponsiveness();
    void showStuckNotice(bool stuck);
    void watchLoads();
    void checkLoad();

    WebView *m_view = nullptr;
    QProgressBar *m_loadProgress = nullptr;
    QFrame *m_errorView = nullptr;
    QLabel *m_errorMessage = nullptr;
    QPushButton *m_retryButton = nullptr;
    QTimer *m_retryTimer = nullptr;
    int m_failedTries = 0;
    QFrame *m_stuckNotice = nullptr;
    QTimer *m_pulse = nullptr;
    ResponsivenessProbe m_probe;
    // The load in progress, if any: since when, whether any of its document
    // has come, and what it loads.
    QElapsedTimer m_loading;
    bool m_documentArrived = false;
    QUrl m_loadingUrl;
    LoadLimits m_loadLimits;
    bool m_endingRenderer = false;
    QString m_pageName;
    CrashReloadPolicy m_crashPolicy;
    bool m_inUse = false;
    bool m_outOfSight = false;
    // What the retry button loads after a failed load; empty after a crash.
    QUrl m_failedUrl;
};
