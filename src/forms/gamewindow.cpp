#include "forms/gamewindow.h"

#include "ui_gamewindow.h"

#include "browser/cacheclearer.h"
#include "browser/clientprofile.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "forms/cachecleandialog.h"
#include "forms/keyfilter.h"
#include "forms/windowgeometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr int FrameWidth = 2;
// The browser reaches this far past each edge of its panel.
constexpr int BrowserMargin = 3;
constexpr int ProgressHeight = 3;
const QPoint MenuOffset(-150, 20);
// Where the cache-clean dialog opens: from the window's right edge and top.
constexpr int DialogFromRight = 360;
constexpr int DialogFromTop = 50;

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

QPoint globalPos(const QEvent *event)
{
    return static_cast<const QMouseEvent *>(event)->globalPosition().toPoint();
}

} // namespace

GameWindow::GameWindow(ClientProfile &profile, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::GameWindow>())
    , m_dragger(this)
{
    m_ui->setupUi(this);
    QPalette framePalette = palette();
    framePalette.setColor(QPalette::Window, Qt::black);
    setPalette(framePalette);
    setAutoFillBackground(true);
    setMinimumSize(MinimumWindowSize);
    // Only the frame takes the window's resize cursors; the rest keeps its own.
    setMouseTracking(true);
    m_ui->titleBar->setCursor(Qt::ArrowCursor);
    m_ui->browserPanel->setCursor(Qt::ArrowCursor);

    setUpSkins();
    setUpBrowser(profile);
    setUpErrorView();
    setUpMenus();
    m_ui->titleBar->installEventFilter(this);
    m_ui->browserPanel->installEventFilter(this);

    m_ui->restoreButton->hide();
    // Designer drops an all-blank text; the label starts blank until a page names itself.
    m_ui->titleLabel->setText(u"   "_s);
    resize(restoredSize(workArea().size()));
    // Laid out now, not at the first show: the page's first size is the
    // browser's size from here.
    layout()->activate();
    fitBrowser();
    // Starts the page's renderer process now, on its empty first document,
    // while the player is still in the lobby: the game's first navigation
    // takes that process over instead of waiting for a new one.
    m_browser->webPage()->runJavaScript(QString(), WebPage::ClientWorld);

    connect(m_ui->closeButton, &SkinButton::clicked, this, &GameWindow::exitGame);
    connect(m_ui->maximizeButton, &SkinButton::clicked, this, [this] { setWindowMode(MaximizeMode); });
    connect(m_ui->restoreButton, &SkinButton::clicked, this, [this] { setWindowMode(RestoreMode); });
    connect(m_ui->minimizeButton, &SkinButton::clicked, this, &QWidget::showMinimized);
    connect(m_ui->menuButton, &SkinButton::clicked, this, &GameWindow::popUpMainMenu);

    m_keyFilter = new KeyFilter(this);
    qApp->installEventFilter(m_keyFilter);

    // A child window of this one: kept above it, and deleted with it.
    m_cacheCleanDialog = new CacheCleanDialog(
        std::make_unique<EngineCacheClearer>(profile.profile(), m_browser->webPage()), this);
    m_keyFilter->cover(m_cacheCleanDialog);
}

GameWindow::~GameWindow()
{
    // The page answers pending script callbacks while it goes; let it go
    // while the form it writes to still exists.
    delete m_browser;
}

void GameWindow::setUpSkins()
{
    m_ui->closeButton->loadSkins(u":/artwork/game/close"_s);
    m_ui->maximizeButton->loadSkins(u":/artwork/game/maximize"_s);
    m_ui->minimizeButton->loadSkins(u":/artwork/game/minimize"_s);
    m_ui->menuButton->loadSkins(u":/artwork/game/menu"_s);
    m_ui->restoreButton->loadSkins(u":/artwork/game/restore"_s);
}

void GameWindow::setUpBrowser(ClientProfile &profile)
{
    m_browser = new WebView(profile, m_ui->browserPanel);
    m_browser->hide();
    WebPage *page = m_browser->webPage();
    page->allowFeature(QWebEnginePage::MouseLock);

    m_loadProgress = new QProgressBar(m_ui->browserPanel);
    m_loadProgress->setObjectName(u"loadProgress"_s);
    m_loadProgress->setRange(0, 100);
    m_loadProgress->setTextVisible(false);
    m_loadProgress->setStyleSheet(u"QProgressBar { border: none; background: transparent; }"
                                  " QProgressBar::chunk { background-color: #d8a33c; }"_s);
    m_loadProgress->hide();

    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        if (!m_gameLoaded)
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
    connect(page, &WebPage::documentComplete, this, &GameWindow::adaptDocument);
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            onLoadFailed(info.url(), info.errorString());
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
        onRenderProcessTerminated(status);
    });
    connect(page, &QWebEnginePage::fullScreenRequested, this,
            [this](QWebEngineFullScreenRequest request) {
        request.accept();
        setFullScreen(request.toggleOn());
    });
}

void GameWindow::setUpErrorView()
{
    m_errorView = new QFrame(m_ui->browserPanel);
    m_errorView->setObjectName(u"errorView"_s);
    m_errorView->setStyleSheet(u"#errorView { background-color: #0e0905; }"
                               " QLabel { color: #e8dcc0; font-size: 14px; }"_s);
    m_errorMessage = new QLabel(m_errorView);
    m_errorMessage->setObjectName(u"errorMessage"_s);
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
    connect(m_retryButton, &QPushButton::clicked, this, &GameWindow::retry);
}

void GameWindow::setUpMenus()
{
    const auto addItem = [this](QMenu *menu, const char16_t *name, const QString &text, auto slot) {
        auto *action = new QAction(text, menu);
        action->setObjectName(QString::fromUtf16(name));
        connect(action, &QAction::triggered, this, slot);
        menu->addAction(action);
        return action;
    };
    // The keys are listed for the player only: the menu is attached to no
    // window, so they bind nothing outside the open menu itself.
    const auto showKey = [](QAction *action, Qt::Key key) {
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
    };

    m_mainMenu = new QMenu(this);
    m_mainMenu->setObjectName(u"mainMenu"_s);
    m_refreshAction = addItem(m_mainMenu, u"refreshAction", u"刷新"_s, &GameWindow::refreshPage);
    showKey(m_refreshAction, Qt::Key_F5);
    m_hideShowAction = addItem(m_mainMenu, u"hideShowAction", u"隐藏/显示"_s, &GameWindow::hideToTray);
    showKey(m_hideShowAction, Qt::Key_F9);
    m_clearCacheAction = addItem(m_mainMenu, u"clearCacheAction", u"清理缓存"_s,
                                 &GameWindow::openCacheCleanDialog);
    m_resetWindowAction = addItem(m_mainMenu, u"resetWindowAction", u"重置窗口"_s,
                                  [this] { setWindowMode(RestoreMode); });
    m_quitAction = addItem(m_mainMenu, u"quitAction", u"退出"_s, &GameWindow::exitGame);

    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(u"trayMenu"_s);
    addItem(m_trayMenu, u"trayQuitAction", u"退出"_s, &GameWindow::exitGame);
    addItem(m_trayMenu, u"trayOpenAction", u"打开"_s, &GameWindow::showFromTray);

    m_trayIcon = new QSystemTrayIcon(QIcon(u":/artwork/tray.png"_s), this);
    m_trayIcon->setObjectName(u"trayIcon"_s);
    m_trayIcon->setToolTip(windowTitle());
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(this, &QWidget::windowTitleChanged, m_trayIcon, &QSystemTrayIcon::setToolTip);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            showFromTray();
    });
}

void GameWindow::loadGame(const QString &address)
{
    // Set first: the game counts as loaded even if the address is refused.
    m_gameLoaded = true;
    m_browser->webPage()->navigate(address);
}

void GameWindow::refreshPage()
{
    WebPage *page = m_browser->webPage();
    // Nothing has been loaded yet: there is nothing to load again.
    if (const QString address = page->currentAddress(); !address.isEmpty())
        page->navigate(address);
}

void GameWindow::adaptDocument()
{
    if (!m_gameLoaded)
        return;
    WebPage *page = m_browser->webPage();
    m_browser->show();
    m_errorView->hide();
    m_loadProgress->raise();
    page->applyOverflowRule();
    m_browser->setFocus();
    page->runJavaScript(AdaptScript, WebPage::ClientWorld,
                        [label = QPointer<QLabel>(m_ui->titleLabel)](const QVariant &title) {
        if (!label)
            return;
        label->setText(title.toString());
        label->adjustSize();
    });
}

void GameWindow::setWindowMode(int mode)
{
    if (mode == ToggleMode)
        mode = m_maximized ? RestoreMode : MaximizeMode;
    if (mode == RestoreMode) {
        m_maximized = false;
        setGeometry(restoredGeometry(workArea()));
    } else if (mode == MaximizeMode) {
        m_maximized = true;
        setGeometry(maximizedGeometry(workArea()));
    }
    m_ui->maximizeButton->setVisible(!m_maximized);
    m_ui->restoreButton->setVisible(m_maximized);

    // A hidden window gets its resize events only when shown; lay it out now
    // so that the browser follows the new size at once.
    layout()->invalidate();
    layout()->activate();
    m_browser->resize(m_ui->browserPanel->size() + QSize(2 * BrowserMargin, 2 * BrowserMargin));
    placeOverlays();
}

void GameWindow::fitBrowser()
{
    const QSize panel = m_ui->browserPanel->size();
    m_browser->setGeometry(-BrowserMargin, -BrowserMargin, panel.width() + 2 * BrowserMargin,
                           panel.height() + 2 * BrowserMargin);
    placeOverlays();
}

void GameWindow::placeOverlays()
{
    const QRect panel = m_ui->browserPanel->rect();
    m_loadProgress->setGeometry(0, 0, panel.width(), ProgressHeight);
    m_errorView->setGeometry(panel);
}

QPoint GameWindow::menuPosition() const
{
    return m_ui->minimizeButton->mapToGlobal(QPoint(0, 0)) + MenuOffset;
}

void GameWindow::popUpMainMenu()
{
    m_mainMenu->popup(menuPosition());
}

void GameWindow::openCacheCleanDialog()
{
    m_cacheCleanDialog->move(x() + width() - DialogFromRight, y() + DialogFromTop);
    m_cacheCleanDialog->open();
}

void GameWindow::hideToTray()
{
    if (m_hiddenToTray)
        return;
    setHiddenToTray(true);
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_trayIcon->show();
        hide();
    } else {
        showMinimized();
    }
}

void GameWindow::showFromTray()
{
    setHiddenToTray(false);
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void GameWindow::setWorkAreaProvider(std::function<QRect()> provider)
{
    m_workAreaProvider = std::move(provider);
    if (!m_shownOnce)
        resize(restoredSize(workArea().size()));
}

QRect GameWindow::workArea() const
{
    if (m_workAreaProvider)
        return m_workAreaProvider();
    if (const QScreen *current = screen())
        return current->availableGeometry();
    return QRect(QPoint(0, 0), MinimumWindowSize);
}

void GameWindow::setHiddenToTray(bool hidden)
{
    // Every way out of and back from the tray passes here, so the page's
    // sound follows the window whichever way it went.
    if (hidden == m_hiddenToTray)
        return;
    m_hiddenToTray = hidden;
    WebPage *page = m_browser->webPage();
    if (hidden) {
        m_mutedBeforeTray = page->isAudioMuted();
        page->setAudioMuted(true);
    } else {
        m_trayIcon->hide();
        page->setAudioMuted(m_mutedBeforeTray);
    }
}

QWidget *GameWindow::errorView() const
{
    return m_errorView;
}

void GameWindow::onRenderProcessTerminated(int status)
{
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    if (m_crashPolicy.onCrash() == CrashReloadPolicy::Action::Reload) {
        // Reloading from inside the engine's own notification is not safe.
        QTimer::singleShot(0, m_browser->webPage(),
                           [page = m_browser->webPage()] { page->triggerAction(QWebEnginePage::Reload); });
        return;
    }
    m_failedUrl.clear();
    showError(u"游戏页面多次意外退出，已停止自动重新加载。"_s);
}

void GameWindow::onLoadFailed(const QUrl &url, const QString &error)
{
    if (!m_gameLoaded)
        return;
    // The page stays hidden until a load succeeds; the player must never be
    // left in front of an empty window.
    m_failedUrl = url;
    showError(u"游戏页面加载失败：%1"_s.arg(error.isEmpty() ? url.toDisplayString() : error));
}

void GameWindow::showError(const QString &message)
{
    m_errorMessage->setText(message);
    m_loadProgress->hide();
    m_errorView->show();
    m_errorView->raise();
}

void GameWindow::retry()
{
    m_crashPolicy.reset();
    m_errorView->hide();
    if (m_failedUrl.isEmpty())
        m_browser->webPage()->triggerAction(QWebEnginePage::Reload);
    else
        m_browser->webPage()->load(m_failedUrl);
}

void GameWindow::setFullScreen(bool on)
{
    if (on == isFullScreen())
        return;
    // Full screen shows the page alone: no title bar, no frame.
    m_ui->titleBar->setVisible(!on);
    const int margin = on ? 0 : FrameWidth;
    layout()->setContentsMargins(margin, margin, margin, margin);
    if (on) {
        m_stateBeforeFullScreen = windowState();
        m_geometryBeforeFullScreen = geometry();
        showFullScreen();
        return;
    }
    setWindowState(m_stateBeforeFullScreen & ~Qt::WindowFullScreen);
    setGeometry(m_geometryBeforeFullScreen);
    show();
}

void GameWindow::leaveFullScreen()
{
    if (!isFullScreen())
        return;
    // The window goes back at once, even if the page is slow to answer.
    m_browser->webPage()->triggerAction(QWebEnginePage::ExitFullScreen);
    setFullScreen(false);
}

void GameWindow::exitGame()
{
    if (m_exiting)
        return;
    m_exiting = true;
    m_trayIcon->hide();
    hide();
    emit exitRequested();
}

bool GameWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->browserPanel) {
        if (event->type() == QEvent::Resize)
            fitBrowser();
        return false;
    }
    if (watched == m_ui->titleBar)
        return titleBarEvent(event);
    return QWidget::eventFilter(watched, event);
}

bool GameWindow::titleBarEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !m_maximized)
            m_dragger.press(HitArea::Caption, globalPos(event));
        return true;
    case QEvent::MouseMove:
        m_dragger.move(globalPos(event));
        return true;
    case QEvent::MouseButtonRelease:
        m_dragger.release();
        return true;
    case QEvent::MouseButtonDblClick:
        m_dragger.release();
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            setWindowMode(ToggleMode);
        return true;
    default:
        return false;
    }
}

void GameWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_hiddenToTray && !isMinimized()) {
        // Shown by other means than the tray.
        setHiddenToTray(false);
    }
}

void GameWindow::setVisible(bool visible)
{
    // Placed before the window is mapped: a move right after mapping races
    // the window manager, which may leave Qt with a stale window position.
    if (visible && !m_shownOnce) {
        m_shownOnce = true;
        const QRect work = workArea();
        move(firstShowPosition(centredIn(size(), work), work));
    }
    QWidget::setVisible(visible);
}

void GameWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    exitGame();
}

void GameWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Without a tray the player may bring the minimized window back from the
    // taskbar; it is then no longer hidden.
    if (event->type() == QEvent::WindowStateChange && m_hiddenToTray && !m_trayIcon->isVisible()
        && !isMinimized())
        setHiddenToTray(false);
}

void GameWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint global = event->globalPosition().toPoint();
    m_dragger.press(gameHitTest(global, frameGeometry(), m_maximized), global);
}

void GameWindow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (m_dragger.move(global))
        return;
    if (event->buttons() == Qt::NoButton)
        setCursor(cursorFor(gameHitTest(global, frameGeometry(), m_maximized)));
}

void GameWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragger.release();
    QWidget::mouseReleaseEvent(event);
}
