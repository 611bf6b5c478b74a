#include "browser/pagekeeper.h"

#include "browser/pagedialogs.h"
#include "browser/webpage.h"
#include "core/logging.h"
#include "platform/processend.h"

#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>

#include <utility>

using namespace Qt::StringLiterals;

static_assert(int(LoadErrorDomain::Certificate) == QWebEngineLoadingInfo::CertificateErrorDomain
              && int(LoadErrorDomain::Dns) == QWebEngineLoadingInfo::DnsErrorDomain
              && int(LoadErrorDomain::HttpStatus) == QWebEngineLoadingInfo::HttpStatusCodeDomain,
              "the rule's domains are the engine's, in its order");

PageKeeper::PageKeeper(WebPage *page, const QString &pageName)
    : QObject(page)
    , m_page(page)
    , m_pageName(pageName)
    , m_pulse(new QTimer(this))
{
    m_pulse->setObjectName(u"responsivenessPulse"_s);
    m_pulse->setInterval(std::chrono::seconds(2));
    connect(m_pulse, &QTimer::timeout, this, &PageKeeper::checkResponsiveness);
    m_pulse->start();
    // Time spent waiting on the player is no silence.
    connect(page->dialogs(), &PageDialogs::opened, this, [this] { m_probe.pause(); });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
        onRenderProcessTerminated(status);
    });
    connect(page, &WebPage::documentComplete, this, &PageKeeper::onDocumentShown);
    followFailedLoads();
    watchLoads();
}

void PageKeeper::followFailedLoads()
{
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
            return;
        // Failed with no error at all: the load was stopped or another one
        // took its place (a lobby left blank at the hand-off reports its
        // stopped load so). Nothing to show, and retrying would bring back
        // what was left.
        if (info.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain)
            return;
        const FailedLoad failed = judgeFailedLoad(LoadErrorDomain(info.errorDomain()), info.errorCode(),
                                                  info.isErrorPage());
        if (failed.verdict == FailedLoad::Verdict::ServersPage) {
            onDocumentShown();
            return;
        }
        // The engine's own words name its code, which the player has no use for.
        qCWarning(lcLoads, "%s failed to load %s: %s (domain %d, code %d)", qUtf8Printable(m_pageName),
                  qUtf8Printable(info.url().toDisplayString()), qUtf8Printable(info.errorString()),
                  int(info.errorDomain()), info.errorCode());
        onLoadFailed(info.url(), failed.message);
    });

    // A page that could not be reached is tried again by itself, so that it
    // comes back as soon as its server answers, without the player.
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, [this] {
        if (!m_failedUrl.isEmpty())
            m_page->retry(m_failedUrl);
    });
}

void PageKeeper::watchLoads()
{
    // The engine itself waits minutes for a server that accepted the
    // connection and sends nothing.
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        m_loading.start();
        m_documentArrived = false;
        m_loadingUrl = info.url();
    });
    // A navigation asked for while one loads starts no load of its own.
    connect(m_page, &WebPage::loadAsked, this, [this] {
        if (!m_loading.isValid())
            return;
        m_loading.start();
        m_documentArrived = false;
        m_loadingUrl.clear();
    });
    connect(m_page, &QWebEnginePage::loadProgress, this, [this](int percent) {
        m_documentArrived = m_documentArrived || documentArrivedAt(percent);
    });
    connect(m_page, &WebPage::loadEnded, this, [this] { m_loading.invalidate(); });
    connect(m_pulse, &QTimer::timeout, this, &PageKeeper::checkLoad);
}

void PageKeeper::load(const QString &address)
{
    // Set first: the page counts as in use even if the address is refused.
    m_inUse = true;
    m_page->navigate(address);
}

void PageKeeper::endUse()
{
    endStuckRenderer();
    m_inUse = false;
    if (m_retryTimer)
        m_retryTimer->stop();
    m_failedUrl.clear();
    m_failedTries = 0;
    m_loading.invalidate();
    m_probe.reset();
    m_crashPolicy.reset();
    if (std::exchange(m_showingError, false))
        emit errorCleared();
}

void PageKeeper::refresh()
{
    // A page left (the game's blank one after the way back) stays at rest.
    if (!m_inUse)
        return;
    if (m_stuck) {
        restartRenderer();
        return;
    }
    // Nothing has been loaded yet: there is nothing to load again.
    if (const QString address = m_page->currentAddress(); !address.isEmpty())
        m_page->navigate(address);
}

void PageKeeper::reload()
{
    if (m_stuck)
        restartRenderer();
    else
        m_page->reload();
}

void PageKeeper::retry()
{
    if (m_retryTimer)
        m_retryTimer->stop();
    m_crashPolicy.reset();
    m_showingError = false;
    emit errorCleared();
    if (m_failedUrl.isEmpty())
        m_page->reload();
    else
        m_page->retry(m_failedUrl);
}

void PageKeeper::onDocumentShown()
{
    if (!m_inUse)
        return;
    m_failedTries = 0;
    if (m_retryTimer)
        m_retryTimer->stop();
    if (std::exchange(m_showingError, false))
        emit errorCleared();
    emit recovered();
}

void PageKeeper::onRenderProcessTerminated(int status)
{
    m_probe.reset();
    setStuck(false);
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    if (m_retryTimer)
        m_retryTimer->stop();
    // Ended by the client for not answering: no crash, and loaded again.
    if (std::exchange(m_endingRenderer, false)) {
        reloadSoon();
        return;
    }
    if (m_crashPolicy.onCrash() == CrashReloadPolicy::Action::Reload) {
        reloadSoon();
        return;
    }
    m_failedUrl.clear();
    showError(u"%1多次意外退出，已停止自动重新加载。"_s.arg(m_pageName));
}

void PageKeeper::reloadSoon()
{
    // Reloading from inside the engine's own notification is not safe.
    QTimer::singleShot(0, m_page, [page = m_page] { page->reload(); });
}

void PageKeeper::onLoadFailed(const QUrl &url, const QString &error)
{
    if (!m_inUse)
        return;
    // The page stays hidden until a load succeeds.
    m_failedUrl = url;
    const qint64 delayMs = retryDelayMs(++m_failedTries);
    m_retryTimer->start(int(delayMs));
    showError(u"%1加载失败：%2\n%3 秒后自动重试。"_s.arg(
        m_pageName, error.isEmpty() ? url.toDisplayString() : error, QString::number(delayMs / 1000)));
}

void PageKeeper::showError(const QString &message)
{
    // The error view replaces the page: nothing of it is waited for.
    setStuck(false);
    m_showingError = true;
    emit errorShown(message);
}

void PageKeeper::setStuck(bool stuck)
{
    stuck = stuck && !m_showingError;
    if (std::exchange(m_stuck, stuck) != stuck)
        emit stuckChanged(stuck);
}

void PageKeeper::setResponsivenessCheck(std::chrono::milliseconds interval, std::chrono::milliseconds deadline,
                                        std::chrono::milliseconds late)
{
    m_pulse->setInterval(interval);
    ProbeLimits limits = m_probe.limits();
    limits.deadlineMs = deadline.count();
    limits.lateMs = late.count() > 0 ? late.count() : deadline.count() / 5;
    m_probe.setLimits(limits);
}

void PageKeeper::checkResponsiveness()
{
    // A page that loads is asked too: it may hang before its load ends.
    const bool watched = m_inUse && (!m_shown || m_shown()) && !m_showingError && !m_page->dialogs()->isOpen()
        && m_page->lifecycleState() == QWebEnginePage::LifecycleState::Active;
    if (!watched) {
        m_probe.pause();
        return;
    }
    if (const int question = m_probe.ask(steadyClockMs())) {
        m_page->runClientScript(u"0"_s, [keeper = QPointer<PageKeeper>(this), question](const QVariant &) {
            if (!keeper)
                return;
            keeper->m_probe.answered(question, steadyClockMs());
            keeper->setStuck(keeper->m_probe.verdict(steadyClockMs()) == ResponsivenessProbe::Verdict::Stuck);
        });
    }
    setStuck(m_probe.verdict(steadyClockMs()) == ResponsivenessProbe::Verdict::Stuck);
}

void PageKeeper::restartRenderer()
{
    setStuck(false);
    m_probe.reset();
    const qint64 pid = m_page->renderProcessPid();
    if (pid <= 0) {
        m_page->reload();
        return;
    }
    // The engine cannot stop a renderer that runs a script forever.
    m_endingRenderer = true;
    if (!endProcess(pid)) {
        m_endingRenderer = false;
        m_page->reload();
    }
}

void PageKeeper::endStuckRenderer()
{
    if (!m_stuck)
        return;
    setStuck(false);
    if (const qint64 pid = m_page->renderProcessPid(); pid > 0)
        endProcess(pid);
}

void PageKeeper::setLoadLimits(std::chrono::milliseconds noAnswer, std::chrono::milliseconds unfinished)
{
    m_loadLimits = {noAnswer.count(), unfinished.count()};
}

void PageKeeper::checkLoad()
{
    if (!m_inUse || !m_loading.isValid())
        return;
    const LoadVerdict verdict = judgeLoad(m_loading.elapsed(), m_documentArrived, m_loadLimits);
    if (verdict == LoadVerdict::Going)
        return;
    m_loading.invalidate();
    const QUrl url = m_loadingUrl.isEmpty() ? m_page->url() : m_loadingUrl;
    m_page->stop();
    onLoadFailed(url, verdict == LoadVerdict::NoAnswer ? u"服务器没有应答"_s : u"页面长时间没有加载完"_s);
}
