#include "forms/pagepanel.h"

#include "browser/pagekeeper.h"
#include "browser/pageowner.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "controls/pagenotices.h"

#include <QFrame>
#include <QPointer>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace {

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
    delete m_view.data();
}

void PagePanel::host(PageOwner &owner, Documents documents)
{
    Q_ASSERT(!m_view);
    m_documents = documents;
    m_view = owner.view();
    m_view->setParent(this);
    m_view->setVisible(documents == Documents::AsServed);
    m_keeper = owner.keeper();
    m_keeper->setShownCheck([this] { return isVisible(); });
    setUpLoadBar();
    m_notices = new PageNotices(this, owner.pageName(), [this] { return rect(); });
    showKeeperReports();
    fitBrowser();
}

WebPage *PagePanel::page() const
{
    return m_view->webPage();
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

    WebPage *page = this->page();
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        if (!m_keeper->isInUse())
            return;
        m_loadProgress->setValue(0);
        m_loadProgress->show();
        m_loadProgress->raise();
    });
    connect(page, &QWebEnginePage::loadProgress, m_loadProgress, &QProgressBar::setValue);
    connect(page, &WebPage::loadEnded, this, [this] {
        m_loadProgress->hide();
        fitBrowser();
    });
}

void PagePanel::showKeeperReports()
{
    connect(m_keeper, &PageKeeper::errorShown, this, [this](const QString &message) {
        m_loadProgress->hide();
        m_notices->showError(message);
    });
    connect(m_keeper, &PageKeeper::errorCleared, m_notices, &PageNotices::hideError);
    connect(m_keeper, &PageKeeper::stuckChanged, m_notices, &PageNotices::showStuckNotice);
    connect(m_keeper, &PageKeeper::recovered, this, &PagePanel::adaptDocument);
    connect(m_notices, &PageNotices::retryClicked, m_keeper, &PageKeeper::retry);
    connect(m_notices, &PageNotices::reloadClicked, m_keeper, &PageKeeper::reload);
}

void PagePanel::adaptDocument()
{
    if (m_documents == Documents::AsServed)
        return;
    WebPage *page = this->page();
    m_view->show();
    m_loadProgress->raise();
    m_view->setFocus();
    // The title is told once the page is adapted.
    page->applyOverflowRule([page, panel = QPointer<PagePanel>(this)] {
        page->runClientScript(AdaptScript, [panel](const QVariant &title) {
            if (panel)
                emit panel->titleChanged(title.toString());
        });
    });
}

void PagePanel::fitBrowser()
{
    if (!m_view)
        return;
    const QSize panel = size();
    // The engine's view has no frame of its own to hide: it fills the panel
    // exactly, so that a page's edges are shown.
    m_view->setGeometry(m_outOfSight ? OutOfSightLeft : 0, 0, panel.width(), panel.height());
    m_loadProgress->setGeometry(0, 0, panel.width(), ProgressHeight);
    m_notices->fit();
}

void PagePanel::setViewOutOfSight(bool outOfSight)
{
    m_outOfSight = outOfSight;
    fitBrowser();
}

void PagePanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitBrowser();
}

QWidget *PagePanel::errorView() const
{
    return m_notices->errorView();
}

WebView *PagePanel::view() const
{
    return m_view;
}

void PagePanel::hideUntilLoaded()
{
    m_loadProgress->hide();
    m_view->hide();
}
