#include "forms/popupbrowserwindow.h"

#include "browser/pagedialogs.h"
#include "browser/pagekeeper.h"
#include "browser/popuppage.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "controls/hoststrip.h"
#include "core/pagesecurity.h"
#include "forms/downloadshelf.h"
#include "forms/pagepanel.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>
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

PopupBrowserWindow::PopupBrowserWindow(std::unique_ptr<PopupPage> page, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_page(std::move(page))
    , m_hostLabel(new HostStrip(this))
    , m_opening(new QLabel(u"正在打开…"_s, this))
    , m_panel(new PagePanel(this))
    , m_downloads(new DownloadShelf(this))
{
    m_hostLabel->setObjectName(u"hostLabel"_s);
    m_hostLabel->setContentsMargins(8, 4, 8, 4);
    m_hostLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_opening->setObjectName(u"openingLabel"_s);
    m_opening->setAlignment(Qt::AlignCenter);
    m_opening->setStyleSheet(u"QLabel { background-color: white; color: #777777; }"_s);
    m_panel->host(*m_page, PagePanel::Documents::AsServed);
    m_panel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_hostLabel);
    layout->addWidget(m_opening, 1);
    layout->addWidget(m_panel, 1);
    layout->addWidget(m_downloads);
    updateStrip();

    // A window of its own: the client's key filter leaves it alone, so F5
    // is this window's, as in a browser.
    auto *reload = new QAction(u"刷新"_s, this);
    reload->setObjectName(u"reloadAction"_s);
    reload->setShortcut(QKeySequence(Qt::Key_F5));
    reload->setShortcutContext(Qt::WindowShortcut);
    addAction(reload);
    connect(reload, &QAction::triggered, keeper(), &PageKeeper::reload);
    // An error shows in the window even before any page has.
    connect(keeper(), &PageKeeper::errorShown, this, &PopupBrowserWindow::showPage);

    WebPage *webPage = this->page();
    connect(webPage, &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
    connect(webPage, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    connect(m_page.get(), &PopupPage::securityChanged, this, &PopupBrowserWindow::updateStrip);
    // The address changes before a navigation commits; the page's history
    // only once it has. These between them see every commit.
    connect(webPage, &QWebEnginePage::urlChanged, this, &PopupBrowserWindow::showPageOnceWebAddressCommitted);
    connect(webPage, &QWebEnginePage::loadProgress, this, &PopupBrowserWindow::showPageOnceWebAddressCommitted);
    connect(webPage, &QWebEnginePage::loadFinished, this, &PopupBrowserWindow::showPageOnceWebAddressCommitted);
}

PopupBrowserWindow::~PopupBrowserWindow()
{
    // The page goes with its panel, while the widgets it writes to exist.
    delete m_panel;
}

WebPage *PopupBrowserWindow::page() const
{
    return m_page->page();
}

WebView *PopupBrowserWindow::view() const
{
    return m_page->view();
}

PageKeeper *PopupBrowserWindow::keeper() const
{
    return m_page->keeper();
}

QString PopupBrowserWindow::hostText() const
{
    return m_hostLabel->text();
}

bool PopupBrowserWindow::isShowingPage() const
{
    return !m_panel->isHidden();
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
    const bool refused = m_page->isCertificateRefused();
    m_hostLabel->setStrip(hostStripText(url, refused), shownHost(url));
    m_hostLabel->setStyleSheet(stripStyle(pageSecurity(url, refused)));
}

void PopupBrowserWindow::showPageOnceWebAddressCommitted()
{
    if (isWebAddress(page()->history()->currentItem().url()))
        showPage();
}

void PopupBrowserWindow::showPage()
{
    if (!m_panel->isHidden())
        return;
    m_opening->hide();
    m_panel->show();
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
    keeper()->endStuckRenderer();
    QWidget::closeEvent(event);
}
