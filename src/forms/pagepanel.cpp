/*
 * Hosts a web view and, when its loads are followed, keeps the player informed about it: a
 * progress bar, an error view with retries, and a notice for a page that stops answering. Page
 * signals drive the normal path, in which a complete document shows the view and clears the
 * failure state. One repeating timer, m_pulse, drives both checks for silence, on the renderer and
 * on the running load. Failures meet in onLoadFailed() and renderer exits in
 * onRenderProcessTerminated(). m_inUse, set by load(), keeps earlier loads from showing anything.
 */
#include "forms/pagepanel.h"

#include "browser/webpage.h"
#include "browser/webview.h"
#include "platform/processend.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The view reaches this far past each edge of its panel.
constexpr int ViewMargin = 3;
constexpr int ProgressHeight = 3;
// Where a view waits out of sight.
constexpr int OutOfSightLeft = -1000;

// Run in the client's own world, so the page's scripts can neither see nor
// break it; the style object is shared with the page's world.
const auto AdaptScript = uR"((function () {
    var body = document.body;
    if (body && body.style) {
        body.style.border = 'none';
        body.style.borderWidth = '';
    }
    return document.title || '';
})())"_s;

} // namespace

PagePanel::PagePanel(QWidget *parent)
    : QFrame(parent)
{
}

PagePanel::~PagePanel()
{
    // The page answers pending script callbacks while it goes: let it go
    // while the widgets it writes to still exist, and tell no one outside.
    blockSignals(true);
    // Left to the QWidget destructor, the view would go only after this class's own members,
    // m_probe among them, had been destroyed.
    delete m_view;
}

// Call once. The order of the steps matters: followLoads() connects to the progress bar, and
// watchLoads() connects to the pulse timer that setUpStuckNotice() creates. A panel whose loads
// are not followed gets only the view, so the other widgets stay null and shared methods such as
// fitBrowser() must check for them.
void PagePanel::createView(ClientProfile &profile, Loads loads, const QString &pageName)
{
    Q_ASSERT(!m_view);
    m_pageName = pageName;
    m_view = new WebView(profile, this);
    m_view->setAccessibleName(pageName);
    if (loads == Loads::Followed) {
        // The view stays hidden until adaptDocument() shows it with a complete document.
        m_view->hide();
        setUpLoadBar();
        setUpErrorView();
        setUpStuckNotice();
        followLoads();
        watchLoads();
    }
    fitBrowser();
}

WebPage *PagePanel::page() const
{
    return m_view->webPage();
}

void PagePanel::warmUp()
{
    page()->runJavaScript(QString(), WebPage::ClientWorld);
}

void PagePanel::setUpLoadBar()
{
    m_loadProgress = new QProgressBar(this);
    m_loadProgress->setObjectName(u"loadProgress"_s);
    m_loadProgress->setAccessibleName(u"加载进度"_s);
    m_loadProgress->setRange(0, 100);
    m_loadProgress->setTextVisible(false);
    m_loadProgress->setStyleSheet(u"QProgressBar { border: none; background: transparent; }"
                                  " QProgressBar::chunk { background-color: #d8a33c; }"_s);
    m_loadProgress->hide();
}

void PagePanel::followLoads()
{
    WebPage *page = this->page();
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        if (!m_inUse)
            return;
        m_loadProgress->setValue(0);
        m_loadProgress->show();
        m_loadProgress->raise();
    });
    connect(page, &QWebEnginePage::loadProgress, m_loadProgress, &QProgressBar::setValue);
    connect(page, &WebPage::downloadComplete, this, [this] {
        m_loadProgress->hide();
        fitBrowser();
    });
    connect(page, &WebPage::documentComplete, this, &PagePanel::adaptDocument);
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        // Only failures matter here; starts are timed in watchLoads().
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
            return;
        // Error codes of other domains are the engine's own numbers and must not be read as HTTP
        // statuses. A 404 from the server is passed on as 404, a failed connection as 0.
        const bool httpStatus = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
        const FailedLoad failed =
            judgeFailedLoad(httpStatus ? info.errorCode() : 0, info.isErrorPage(), info.errorString());
        // The server sent a page of its own with the error status, so it is shown like any other
        // document.
        if (failed.verdict == FailedLoad::Verdict::ServersPage)
            adaptDocument();
        else
            onLoadFailed(info.url(), failed.message);
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
        onRenderProcessTerminated(status);
    });
}

void PagePanel::setUpErrorView()
{
    m_errorView = new QFrame(this);
    m_errorView->setObjectName(u"errorView"_s);
    m_errorView->setStyleSheet(u"#errorView { background-color: #0e0905; }"
                               " QLabel { color: #e8dcc0; font-size: 14px; }"_s);
    m_errorMessage = new QLabel(m_errorView);
    m_errorMessage->setObjectName(u"errorMessage"_s);
    // It quotes the engine and the address: text, never markup.
    m_errorMessage->setTextFormat(Qt::PlainText);
    m_errorMessage->setAlignment(Qt::AlignCenter);
    m_errorMessage->setWordWrap(true);
    m_retryButton = new QPushButton(u"重试"_s, m_errorView);
    m_retryButton->setObjectName(u"retryButton"_s);
    auto *layout = new QVBoxLayout(m_errorView);
    layout->addStretch();
    layout->addWidget(m_errorMessage);
    layout->addSpacing(12);
    layout->addWidget(m_retryButton, 0, Qt::AlignHCenter);
    layout->addStretch();
    m_errorView->hide();
    connect(m_retryButton, &QPushButton::clicked, this, &PagePanel::retry);

    // A page that could not be reached is tried again by itself, so that it
    // comes back as soon as its server answers, without the player.
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, [this] {
        // The address is empty after crashes stopped being reloaded, and then there is nothing to
        // try again.
        if (!m_failedUrl.isEmpty())
            page()->load(m_failedUrl);
    });
}

void PagePanel::load(const QString &address)
{
    // Set first: the page counts as in use even if the address is refused.
    m_inUse = true;
    page()->navigate(address);
}

void PagePanel::refresh()
{
    // A renderer that has stopped answering cannot be relied on to carry out a navigation, so it
    // is ended instead.
    if (isPageStuck()) {
        reloadStuckPage();
        return;
    }
    // Nothing has been loaded yet: there is nothing to load again.
    if (const QString address = page()->currentAddress(); !address.isEmpty())
        page()->navigate(address);
}

// The point where a load counts as successful. It cancels the pending retry and sets the failure
// count to zero, so the next failure starts again from the first delay, then swaps the error view
// for the page.
void PagePanel::adaptDocument()
{
    if (!m_inUse)
        return;
    m_failedTries = 0;
    m_retryTimer->stop();
    WebPage *page = this->page();
    m_view->show();
    m_errorView->hide();
    m_loadProgress->raise();
    page->applyOverflowRule();
    m_view->setFocus();
    // The title comes back later, possibly after the panel has gone, hence the guarded pointer.
    page->runJavaScript(AdaptScript, WebPage::ClientWorld,
                        [panel = QPointer<PagePanel>(this)](const QVariant &title) {
        if (panel)
            emit panel->titleChanged(title.toString());
    });
}

// The view overlaps its panel by ViewMargin on each side and the panel clips the excess: a panel
// of 800 x 600 gets a view at (-3, -3) sized 806 x 606. Out of sight only the left edge changes,
// to -1000, so the page is already laid out at its final size when it comes back.
void PagePanel::fitBrowser()
{
    const QSize panel = size();
    const int left = m_outOfSight ? OutOfSightLeft : -ViewMargin;
    m_view->setGeometry(left, -ViewMargin, panel.width() + 2 * ViewMargin,
                        panel.height() + 2 * ViewMargin);
    if (m_loadProgress)
        m_loadProgress->setGeometry(0, 0, panel.width(), ProgressHeight);
    if (m_errorView)
        m_errorView->setGeometry(rect());
}

void PagePanel::setViewOutOfSight(bool outOfSight)
{
    m_outOfSight = outOfSight;
    fitBrowser();
}

void PagePanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A resize can arrive before createView() has made the view.
    if (m_view)
        fitBrowser();
}

QWidget *PagePanel::errorView() const
{
    return m_errorView;
}

// Sorts the ways a renderer can end. A normal end needs nothing, one that reloadStuckPage() caused
// is reloaded without counting as a crash, and any other is put to the crash policy, which either
// allows a reload or leads to the error view.
void PagePanel::onRenderProcessTerminated(int status)
{
    // Questions put to the old renderer say nothing about the one that follows.
    m_probe.reset();
    m_stuckNotice->hide();
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    // A pending retry would otherwise load the failed address on top of the reload.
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
    // With no failed address, retry() reloads the current page instead of going back to an address
    // that failed earlier.
    m_failedUrl.clear();
    showError(u"%1多次意外退出，已停止自动重新加载。"_s.arg(m_pageName));
}

// The zero timeout runs on the next turn of the event loop. The page is the timer's context, so
// the reload is dropped if the page goes first.
void PagePanel::reloadSoon()
{
    // Reloading from inside the engine's own notification is not safe.
    QTimer::singleShot(0, page(), [page = page()] { page->triggerAction(QWebEnginePage::Reload); });
}

void PagePanel::onLoadFailed(const QUrl &url, const QString &error)
{
    if (!m_inUse)
        return;
    // The page stays hidden until a load succeeds.
    m_failedUrl = url;
    // Counted before use: the first failure in a row asks for the delay of try 1, the second for
    // that of try 2.
    const qint64 delayMs = retryDelayMs(++m_failedTries);
    m_retryTimer->start(int(delayMs));
    // All three values go into one arg() call, so a sequence such as %2F in an address is not
    // taken for a place marker. The seconds are rounded down: 5000 ms reads as 5, 1500 ms as 1.
    showError(u"%1加载失败：%2\n%3 秒后自动重试。"_s.arg(
        m_pageName, error.isEmpty() ? url.toDisplayString() : error, QString::number(delayMs / 1000)));
}

void PagePanel::showError(const QString &message)
{
    // The error view replaces the page: nothing of it is waited for.
    m_stuckNotice->hide();
    m_errorMessage->setText(message);
    m_loadProgress->hide();
    m_errorView->show();
    m_errorView->raise();
}

// The player's own retry forgets past crashes, so automatic reloads are allowed again. It leaves
// m_failedTries alone: only a successful load shortens the delay again.
void PagePanel::retry()
{
    m_retryTimer->stop();
    m_crashPolicy.reset();
    m_errorView->hide();
    if (m_failedUrl.isEmpty())
        page()->triggerAction(QWebEnginePage::Reload);
    else
        page()->load(m_failedUrl);
}

void PagePanel::setUpStuckNotice()
{
    m_stuckNotice = new QFrame(this);
    m_stuckNotice->setObjectName(u"stuckNotice"_s);
    m_stuckNotice->setAccessibleName(u"页面没有响应"_s);
    m_stuckNotice->setStyleSheet(u"#stuckNotice { background-color: #f2e6c9; border-bottom: 1px solid #6b4a22; }"
                                 " QLabel { color: #3a2410; }"_s);
    auto *text = new QLabel(u"%1没有响应。"_s.arg(m_pageName.isEmpty() ? u"页面"_s : m_pageName),
                            m_stuckNotice);
    auto *reload = new QPushButton(u"重新加载"_s, m_stuckNotice);
    reload->setObjectName(u"reloadStuckButton"_s);
    auto *layout = new QHBoxLayout(m_stuckNotice);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->addWidget(text, 1);
    layout->addWidget(reload);
    m_stuckNotice->hide();
    connect(reload, &QPushButton::clicked, this, &PagePanel::reloadStuckPage);

    m_pulse = new QTimer(this);
    m_pulse->setObjectName(u"responsivenessPulse"_s);
    m_pulse->setInterval(std::chrono::seconds(2));
    connect(m_pulse, &QTimer::timeout, this, &PagePanel::checkResponsiveness);
    // Runs for the panel's whole life. Each check decides for itself whether there is anything to
    // watch.
    m_pulse->start();
    // Time spent waiting on the player is no silence.
    connect(page(), &WebPage::dialogOpened, this, [this] { m_probe.pause(); });
}

void PagePanel::setResponsivenessCheck(std::chrono::milliseconds interval, std::chrono::milliseconds deadline,
                                       std::chrono::milliseconds late)
{
    if (m_pulse)
        m_pulse->setInterval(interval);
    // Starts from the current limits, so whatever is not set here keeps its value.
    ProbeLimits limits = m_probe.limits();
    limits.deadlineMs = deadline.count();
    // Without a positive value, late is a fifth of the deadline: a deadline of 10000 ms gives 2000
    // ms.
    limits.lateMs = late.count() > 0 ? late.count() : deadline.count() / 5;
    m_probe.setLimits(limits);
}

bool PagePanel::isPageStuck() const
{
    return m_stuckNotice && m_stuckNotice->isVisible();
}

// Sends the page a trivial script and takes any reply as a sign of life. The verdict is drawn on
// every pulse, even when no new question goes out, because an unanswered one becomes overdue
// simply by time passing.
void PagePanel::checkResponsiveness()
{
    WebPage *page = this->page();
    // A page that loads is asked too: it may hang before its load ends.
    const bool watched = m_inUse && isVisible() && !m_errorView->isVisible() && !page->isShowingDialog()
        && page->lifecycleState() == QWebEnginePage::LifecycleState::Active;
    if (!watched) {
        // A page that is hidden, replaced by the error view, showing a dialog or not active may be
        // silent for good reason, so that time does not count against it.
        m_probe.pause();
        return;
    }
    // Zero means that no question is due now. Any other number identifies the question, so that a
    // reply is matched to the right one.
    if (const int question = m_probe.ask(steadyClockMs())) {
        page->runJavaScript(u"0"_s, WebPage::ClientWorld, [panel = QPointer<PagePanel>(this), question](const QVariant &) {
            if (!panel)
                return;
            panel->m_probe.answered(question, steadyClockMs());
            // Judged again at once, so the notice goes with the reply rather than at the next
            // pulse.
            panel->showStuckNotice(panel->m_probe.verdict(steadyClockMs()) == ResponsivenessProbe::Verdict::Stuck);
        });
    }
    showStuckNotice(m_probe.verdict(steadyClockMs()) == ResponsivenessProbe::Verdict::Stuck);
}

void PagePanel::showStuckNotice(bool stuck)
{
    // The error view has already replaced the page, so it wins over the notice.
    if (!stuck || m_errorView->isVisible()) {
        m_stuckNotice->hide();
        return;
    }
    if (m_stuckNotice->isVisible())
        return;
    m_stuckNotice->setGeometry(0, 0, width(), m_stuckNotice->sizeHint().height());
    m_stuckNotice->show();
    m_stuckNotice->raise();
}

void PagePanel::reloadStuckPage()
{
    m_stuckNotice->hide();
    m_probe.reset();
    const qint64 pid = page()->renderProcessPid();
    // There is no renderer process to end, so an ordinary reload is enough.
    if (pid <= 0) {
        page()->triggerAction(QWebEnginePage::Reload);
        return;
    }
    // The engine cannot stop a renderer that runs a script forever.
    m_endingRenderer = true;
    // On success the reload comes from onRenderProcessTerminated(), which finds m_endingRenderer
    // set. On failure the flag is taken back, or the next real crash would pass for an end the
    // client caused.
    if (!endProcess(pid)) {
        m_endingRenderer = false;
        page()->triggerAction(QWebEnginePage::Reload);
    }
}

// Keeps the clock for checkLoad(): m_loading is valid only while a load is being timed, and
// m_documentArrived tells whether the server has sent anything that counts as a document.
void PagePanel::watchLoads()
{
    WebPage *page = this->page();
    // The engine itself waits minutes for a server that accepted the
    // connection and sends nothing.
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        m_loading.start();
        m_documentArrived = false;
        m_loadingUrl = info.url();
    });
    // A navigation asked for while one loads starts no load of its own.
    connect(page, &WebPage::loadAsked, this, [this] {
        // With no load being timed, the new navigation reports its own start and is timed from
        // there.
        if (!m_loading.isValid())
            return;
        m_loading.start();
        m_documentArrived = false;
        // The new target is not known here, so checkLoad() falls back to the page's own address.
        m_loadingUrl.clear();
    });
    connect(page, &QWebEnginePage::loadProgress, this, [this](int percent) {
        // Once true it stays true until the next start, whatever later progress values say.
        m_documentArrived = m_documentArrived || documentArrivedAt(percent);
    });
    connect(page, &WebPage::downloadComplete, this, [this] { m_loading.invalidate(); });
    connect(m_pulse, &QTimer::timeout, this, &PagePanel::checkLoad);
}

void PagePanel::setLoadLimits(std::chrono::milliseconds noAnswer, std::chrono::milliseconds unfinished)
{
    m_loadLimits = {noAnswer.count(), unfinished.count()};
}

// Runs on the pulse, so a load that passes its limit is noticed up to one interval late, 2 seconds
// by default.
void PagePanel::checkLoad()
{
    if (!m_inUse || !m_loading.isValid())
        return;
    const LoadVerdict verdict = judgeLoad(m_loading.elapsed(), m_documentArrived, m_loadLimits);
    if (verdict == LoadVerdict::Going)
        return;
    // Stopping the clock first keeps the next pulse from judging the same load twice. The address
    // is also chosen before stop(), while the page's state is still that of the overdue load.
    m_loading.invalidate();
    const QUrl url = m_loadingUrl.isEmpty() ? page()->url() : m_loadingUrl;
    page()->stop();
    // An overdue load is treated like one the engine reported as failed, with the same error view
    // and timed retry; only the message differs.
    onLoadFailed(url, verdict == LoadVerdict::NoAnswer ? u"服务器没有应答"_s : u"页面长时间没有加载完"_s);
}
