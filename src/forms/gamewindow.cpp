#include "forms/gamewindow.h"

#include "ui_gamewindow.h"

#include "browser/cacheclearer.h"
#include "browser/clientprofile.h"
#include "browser/gamepage.h"
#include "browser/pagekeeper.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "controls/artworkpicture.h"
#include "core/fullscreenrule.h"
#include "core/hittest.h"
#include "core/windowgeometry.h"
#include "forms/cachecleandialog.h"
#include "forms/gametray.h"
#include "forms/windowdragger.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWebEngineFullScreenRequest>

using namespace Qt::StringLiterals;

namespace {

constexpr int FrameWidth = 2;
const QPoint MenuOffset(-150, 20);
// Where the cache-clean dialog opens: from the window's right edge and top.
constexpr int DialogFromRight = 360;
constexpr int DialogFromTop = 50;
// The full-screen notice: how far from the top, and how long it stays.
constexpr int NoticeTop = 40;
constexpr std::chrono::milliseconds NoticeTime{4000};

} // namespace

GameWindow::GameWindow(std::unique_ptr<GamePage> game, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::GameWindow>())
    , m_game(std::move(game))
{
    m_ui->setupUi(this);
    QPalette framePalette = palette();
    framePalette.setColor(QPalette::Window, Qt::black);
    setPalette(framePalette);
    setAutoFillBackground(true);
    setMinimumSize(MinimumWindowSize);
    // Only the frame takes the window's resize cursors; the rest keeps its own.
    m_ui->titleBar->setCursor(Qt::ArrowCursor);
    m_ui->browserPanel->setCursor(Qt::ArrowCursor);

    m_dragger = new WindowDragger(this, [this](QPoint global) {
        return gameHitTest(global, frameGeometry(), m_maximized);
    });
    m_dragger->addCaption(m_ui->titleBar, [this] { return !m_maximized; });
    connect(m_dragger, &WindowDragger::captionDoubleClicked, this,
            [this] { setWindowMode(WindowMode::Toggle); });

    setUpSkins();
    PagePanel *panel = m_ui->browserPanel;
    panel->host(*m_game);
    WebPage *page = panel->page();
    connect(panel, &PagePanel::titleChanged, this, &GameWindow::showTitle);
    connect(page, &QWebEnginePage::fullScreenRequested, this,
            [this, page](QWebEngineFullScreenRequest request) {
        const bool hidden = m_hiddenToTray || isMinimized() || !isVisible();
        const auto verdict = FullScreenRule::decide(request.toggleOn(), hidden, request.origin(), page->url());
        if (verdict == FullScreenRule::Verdict::RefuseHidden) {
            // The engine (Qt 6.4) leaves the page's promise unsettled.
            request.reject();
            return;
        }
        m_fullScreenNotice->setText(FullScreenRule::notice(verdict, request.origin()));
        m_fullScreenNotice->setAccessibleName(m_fullScreenNotice->text());
        request.accept();
        setFullScreen(request.toggleOn());
    });
    setUpMenu();
    setUpFullScreenNotice();
    m_tray = new GameTray(this);
    connect(m_tray, &GameTray::openRequested, this, &GameWindow::showFromTray);
    connect(m_tray, &GameTray::lobbyRequested, this, &GameWindow::returnToLobby);
    connect(m_tray, &GameTray::quitRequested, this, &GameWindow::exitGame);

    m_ui->restoreButton->hide();
    // Designer drops an all-blank text; the label starts blank until a page names itself.
    m_ui->titleLabel->setText(u"   "_s);
    resize(restoredSize(workArea().size()));
    // Laid out now, not at the first show: the page's first size is the
    // browser's size from here.
    layout()->activate();
    panel->fitBrowser();
    // While the player is still in the lobby.
    m_game->warmUp();

    connect(m_ui->closeButton, &SkinButton::clicked, this, &GameWindow::exitGame);
    connect(m_ui->maximizeButton, &SkinButton::clicked, this, [this] { setWindowMode(WindowMode::Maximize); });
    connect(m_ui->restoreButton, &SkinButton::clicked, this, [this] { setWindowMode(WindowMode::Restore); });
    connect(m_ui->minimizeButton, &SkinButton::clicked, this, &QWidget::showMinimized);
    connect(m_ui->menuButton, &SkinButton::clicked, this,
            [this] { m_mainMenu->popup(menuPosition()); });

    // A child window of this one: kept above it, and deleted with it.
    m_cacheCleanDialog = new CacheCleanDialog(
        std::make_unique<EngineCacheClearer>(page->clientProfile().profile(), page), this);
}

GameWindow::~GameWindow()
{
    // The page goes with its panel, while the widgets it writes to exist.
    delete m_ui->browserPanel;
}

void GameWindow::setUpSkins()
{
    // Loaded here, not by the form, in the density of the screen.
    const qreal ratio = devicePixelRatioF();
    m_ui->titleStrip->setPixmap(loadArtwork(u":/artwork/game/title-strip.png"_s, ratio));
    m_ui->titleLogo->setPixmap(loadArtwork(u":/artwork/game/title-logo.png"_s, ratio));
    SkinButton::loadSkins(u":/artwork/game/"_s, {{m_ui->closeButton, "close"},
                                                 {m_ui->maximizeButton, "maximize"},
                                                 {m_ui->minimizeButton, "minimize"},
                                                 {m_ui->menuButton, "menu"},
                                                 {m_ui->restoreButton, "restore"}});
}

void GameWindow::setUpMenu()
{
    // The keys are listed for the player only: the menu is attached to no
    // window, so they bind nothing outside the open menu itself.
    m_mainMenu = new QMenu(this);
    m_mainMenu->setObjectName(u"mainMenu"_s);
    m_mainMenu->addActions({m_ui->refreshAction, m_ui->hideShowAction, m_ui->clearCacheAction,
                            m_ui->resetWindowAction, m_ui->lobbyAction, m_ui->quitAction});
    connect(m_ui->refreshAction, &QAction::triggered, this, &GameWindow::refreshPage);
    connect(m_ui->hideShowAction, &QAction::triggered, this, &GameWindow::hideToTray);
    connect(m_ui->clearCacheAction, &QAction::triggered, this, &GameWindow::openCacheCleanDialog);
    connect(m_ui->resetWindowAction, &QAction::triggered, this, [this] { setWindowMode(WindowMode::Restore); });
    connect(m_ui->lobbyAction, &QAction::triggered, this, &GameWindow::returnToLobby);
    connect(m_ui->quitAction, &QAction::triggered, this, &GameWindow::exitGame);
}

void GameWindow::setUpFullScreenNotice()
{
    m_fullScreenNotice = new QLabel(u"按 Esc 退出全屏"_s, this);
    m_fullScreenNotice->setObjectName(u"fullScreenNotice"_s);
    m_fullScreenNotice->setAccessibleName(m_fullScreenNotice->text());
    m_fullScreenNotice->setStyleSheet(u"#fullScreenNotice { color: white; background-color: rgba(0, 0, 0, 190);"
                                      " border-radius: 6px; padding: 10px 18px; font-size: 15px; }"_s);
    m_fullScreenNotice->hide();
    m_fullScreenNoticeTimer = new QTimer(this);
    m_fullScreenNoticeTimer->setSingleShot(true);
    m_fullScreenNoticeTimer->setInterval(NoticeTime);
    connect(m_fullScreenNoticeTimer, &QTimer::timeout, m_fullScreenNotice, &QWidget::hide);
}

void GameWindow::placeFullScreenNotice()
{
    m_fullScreenNotice->adjustSize();
    m_fullScreenNotice->move((width() - m_fullScreenNotice->width()) / 2, NoticeTop);
}

WebView *GameWindow::browser() const
{
    return m_ui->browserPanel->view();
}

QMenu *GameWindow::trayMenu() const
{
    return m_tray->menu();
}

QSystemTrayIcon *GameWindow::trayIcon() const
{
    return m_tray->icon();
}

void GameWindow::refreshPage()
{
    m_game->keeper()->refresh();
}

void GameWindow::returnToLobby()
{
    if (m_exiting || !m_game->isGameLoaded())
        return;
    leaveFullScreen();
    // Back from the tray first: the page's own mute state comes back, and
    // the desktop has its F9 again.
    setHiddenToTray(false);
    m_ui->browserPanel->hideUntilLoaded();
    m_game->leave();
    m_cacheCleanDialog->hide();
    // Minimized in place of a tray, it would come back minimized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    hide();
    emit lobbyRequested();
}

void GameWindow::setCrashPolicy(const CrashReloadPolicy &policy)
{
    m_ui->browserPanel->keeper()->setCrashPolicy(policy);
}

QWidget *GameWindow::errorView() const
{
    return m_ui->browserPanel->errorView();
}

void GameWindow::showTitle(const QString &title)
{
    m_ui->titleLabel->setText(title);
    m_ui->titleLabel->adjustSize();
}

void GameWindow::setWindowMode(WindowMode mode)
{
    if (mode == WindowMode::Toggle)
        mode = m_maximized ? WindowMode::Restore : WindowMode::Maximize;
    if (mode == WindowMode::Restore) {
        m_maximized = false;
        setGeometry(restoredGeometry(workArea()));
    } else if (mode == WindowMode::Maximize) {
        m_maximized = true;
        setGeometry(maximizedGeometry(workArea()));
    }
    m_ui->maximizeButton->setVisible(!m_maximized);
    m_ui->restoreButton->setVisible(m_maximized);

    // A hidden window gets its resize events only when shown; lay it out now
    // so that the browser follows the new size at once.
    layout()->invalidate();
    layout()->activate();
    m_ui->browserPanel->fitBrowser();
}

QPoint GameWindow::menuPosition() const
{
    return m_ui->minimizeButton->mapToGlobal(QPoint(0, 0)) + MenuOffset;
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
    // Back from the tray the window is as the player left it, not full screen.
    leaveFullScreen();
    setHiddenToTray(true);
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray->show();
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
    if (!m_firstShow.isDone())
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
    WebPage *page = m_ui->browserPanel->page();
    if (hidden) {
        m_mutedBeforeTray = page->isAudioMuted();
        page->setAudioMuted(true);
    } else {
        m_tray->hide();
        page->setAudioMuted(m_mutedBeforeTray);
    }
    emit hiddenToTrayChanged(hidden);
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
        placeFullScreenNotice();
        m_fullScreenNotice->show();
        m_fullScreenNotice->raise();
        m_fullScreenNoticeTimer->start();
        return;
    }
    m_fullScreenNoticeTimer->stop();
    m_fullScreenNotice->hide();
    setWindowState(m_stateBeforeFullScreen & ~Qt::WindowFullScreen);
    setGeometry(m_geometryBeforeFullScreen);
    show();
}

void GameWindow::leaveFullScreen()
{
    if (!isFullScreen())
        return;
    // The window goes back at once, even if the page is slow to answer.
    m_ui->browserPanel->page()->exitFullScreen();
    setFullScreen(false);
}

void GameWindow::exitGame()
{
    if (m_exiting)
        return;
    m_exiting = true;
    m_tray->hide();
    hide();
    emit exitRequested();
}

void GameWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_hiddenToTray && !isMinimized()) {
        // Shown by other means than the tray.
        setHiddenToTray(false);
    }
}

void GameWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_fullScreenNotice->isVisible())
        placeFullScreenNotice();
}

void GameWindow::setVisible(bool visible)
{
    if (visible)
        m_firstShow.place(this, workArea());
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
    if (event->type() == QEvent::WindowStateChange && m_hiddenToTray && !m_tray->isVisible()
        && !isMinimized())
        setHiddenToTray(false);
}
