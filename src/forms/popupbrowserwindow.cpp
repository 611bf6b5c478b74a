#include "forms/popupbrowserwindow.h"

#include "browser/mainframeguard.h"
#include "browser/pagedialogs.h"
#include "browser/pagekeeper.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "controls/hoststrip.h"
#include "controls/pagenotices.h"
#include "core/logging.h"
#include "core/pagesecurity.h"
#include "forms/downloadshelf.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>

using namespace Qt::StringLiterals;

namespace {

QString stripStyle(PageSecurity security)
{
    const QString base = u"QLabel { background-color: #f3f1ec; border-bottom: 1px solid #d6d1c4; color: %1; }"_s;
    switch (security) {
    case PageSecurity::Secure:
        return base.arg(u"#1e6b33"_s);
    case PageSecurity::NotSecure:
        return base.arg(u"#b3261e"_s);
    case PageSecurity::Local:
    case PageSecurity::None:
        break;
    }
    return base.arg(u"#333333"_s);
}

} // namespace

PopupBrowserWindow::PopupBrowserWindow(ClientProfile &profile, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_hostLabel(new HostStrip(this))
    , m_opening(new QLabel(u"正在打开…"_s, this))
    , m_view(new WebView(profile, this))
    , m_downloads(new DownloadShelf(this))
    , m_keeper(new PageKeeper(m_view->webPage(), PageKeeper::FailedLoads::ShownByEngine, u"页面"_s))
    , m_notices(new PageNotices(this, m_keeper->pageName(), [this] { return pageArea(); }))
{
    m_hostLabel->setObjectName(u"hostLabel"_s);
    m_hostLabel->setContentsMargins(8, 4, 8, 4);
    m_hostLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_opening->setObjectName(u"openingLabel"_s);
    m_opening->setAlignment(Qt::AlignCenter);
    m_opening->setStyleSheet(u"QLabel { background-color: white; color: #777777; }"_s);
    m_view->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_hostLabel);
    layout->addWidget(m_opening, 1);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_downloads);
    updateStrip();

    // A window of its own: the client's key filter leaves it alone, so F5
    // is this window's, as in a browser.
    auto *reload = new QAction(u"刷新"_s, this);
    reload->setObjectName(u"reloadAction"_s);
    reload->setShortcut(QKeySequence(Qt::Key_F5));
    reload->setShortcutContext(Qt::WindowShortcut);
    addAction(reload);
    connect(reload, &QAction::triggered, m_keeper, &PageKeeper::reload);

    // The page it opened with is in use from the start.
    m_keeper->setInUse();
    m_keeper->setShownCheck([this] { return isVisible(); });
    showKeeperReports();

    WebPage *webPage = m_view->webPage();
    webPage->setKind(WebPage::Kind::Popup);
    webPage->guard()->addTaker([this](const MainFrameGuard::Navigation &navigation) {
        return refuseNavigation(navigation.address, navigation.isMainFrame) ? MainFrameGuard::Verdict::Take
                                                                            : MainFrameGuard::Verdict::Pass;
    });
    connect(webPage, &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
    connect(webPage, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    connect(webPage, &QWebEnginePage::loadStarted, this, [this] { m_certificateRefused = false; });
    connect(webPage, &QWebEnginePage::certificateError, this,
            [this](const QWebEngineCertificateError &error) {
        // Never accepted: the page is refused, and the strip says why.
        qCInfo(lcPopups).noquote() << "Refused" << error.url().toDisplayString()
                                  << "for its certificate:" << error.description();
        m_certificateRefused = true;
        updateStrip();
    });
    connect(webPage, &QWebEnginePage::urlChanged, this, &PopupBrowserWindow::updateStrip);
    // The address changes before a navigation commits; the page's history
    // only once it has. These between them see every commit.
    connect(webPage, &QWebEnginePage::urlChanged, this, &PopupBrowserWindow::showPageOnceWebAddressCommitted);
    connect(webPage, &QWebEnginePage::loadProgress, this, &PopupBrowserWindow::showPageOnceWebAddressCommitted);
    connect(webPage, &QWebEnginePage::loadFinished, this, &PopupBrowserWindow::showPageOnceWebAddressCommitted);
}

WebPage *PopupBrowserWindow::page() const
{
    return m_view->webPage();
}

WebView *PopupBrowserWindow::view() const
{
    return m_view;
}

QString PopupBrowserWindow::hostText() const
{
    return m_hostLabel->text();
}

bool PopupBrowserWindow::isShowingPage() const
{
    return !m_view->isHidden();
}

QMargins PopupBrowserWindow::pageMargins() const
{
    const int bottom = m_downloads->isHidden() ? 0 : m_downloads->sizeHint().height();
    return QMargins(0, m_hostLabel->sizeHint().height(), 0, bottom);
}

void PopupBrowserWindow::setFrame(const QRect &frame, const QMargins &decoration)
{
    move(frame.topLeft());
    resize(frame.size().shrunkBy(decoration).expandedTo(QSize(1, 1)));
}

void PopupBrowserWindow::updateStrip()
{
    const QUrl url = page()->url();
    m_hostLabel->setStrip(hostStripText(url, m_certificateRefused), shownHost(url));
    m_hostLabel->setStyleSheet(stripStyle(pageSecurity(url, m_certificateRefused)));
}

void PopupBrowserWindow::showPageOnceWebAddressCommitted()
{
    if (!m_view->isHidden() || !isWebAddress(page()->history()->currentItem().url()))
        return;
    m_opening->hide();
    m_view->show();
}

void PopupBrowserWindow::showKeeperReports()
{
    connect(m_keeper, &PageKeeper::errorShown, m_notices, &PageNotices::showError);
    connect(m_keeper, &PageKeeper::errorCleared, m_notices, &PageNotices::hideError);
    connect(m_keeper, &PageKeeper::stuckChanged, m_notices, &PageNotices::showStuckNotice);
    connect(m_notices, &PageNotices::retryClicked, m_keeper, &PageKeeper::retry);
    connect(m_notices, &PageNotices::reloadClicked, m_keeper, &PageKeeper::reloadStuckPage);
}

QRect PopupBrowserWindow::pageArea() const
{
    return rect().marginsRemoved(pageMargins());
}

void PopupBrowserWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_notices->fit();
}

bool PopupBrowserWindow::refuseNavigation(const QString &address, bool isMainFrame)
{
    // Taken, and so cancelled: a main-frame navigation to anything but a web
    // address. Frames are the page's own business.
    if (!isMainFrame || isWebAddress(QUrl(address)))
        return false;
    qCInfo(lcPopups).noquote() << "Kept a pop-up from going to" << QUrl(address).scheme() + u':'
                              << "it opens web addresses only";
    return true;
}

void PopupBrowserWindow::closeEvent(QCloseEvent *event)
{
    // The window goes once its page's dialog has given up waiting: the page
    // must not go while the engine waits in it.
    if (page()->dialogs()->isOpen()) {
        event->ignore();
        // Queued: by then the engine has left the page's call.
        connect(page()->dialogs(), &PageDialogs::closed, this, &QWidget::close,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection | Qt::SingleShotConnection));
        page()->dialogs()->dismiss();
        return;
    }
    // Its downloads' rows go with it: none may run on unseen.
    if (!m_downloads->mayClose(this)) {
        event->ignore();
        return;
    }
    m_keeper->endStuckRenderer();
    QWidget::closeEvent(event);
}
