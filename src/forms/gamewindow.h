#pragma once

#include "core/crashpolicy.h"
#include "forms/firstshow.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class GameWindow;
}

class CacheCleanDialog;
class GamePage;
class GameTray;
class QLabel;
class QMenu;
class QTimer;
class QSystemTrayIcon;
class WebView;
class WindowDragger;

// The window the game runs in: frameless with a 2 px black frame that
// resizes, a skinned title bar that moves it, and the game page below.
// Created hidden; shown once the lobby has handed the game over.
class GameWindow : public QWidget
{
    Q_OBJECT

public:
    enum class WindowMode : int { Restore = 0, Maximize = 1, Toggle = 2 };

    explicit GameWindow(std::unique_ptr<GamePage> game, QWidget *parent = nullptr);
    ~GameWindow() override;

    WebView *browser() const;
    QMenu *trayMenu() const;
    QSystemTrayIcon *trayIcon() const;

    GamePage &gamePage() const { return *m_game; }
    // The player's F5 or menu entry: the game loads its address again.
    void refreshPage();
    // Back to the lobby: the game page is left for a blank one that may
    // rest, the window leaves full screen and the tray and hides, and the
    // lobby is asked for (lobbyRequested). A later load starts the game afresh.
    void returnToLobby();

    // Restore: four fifths of the work area, centred; Maximize: the work
    // area; Toggle: the other of the two. Any other value only sets the
    // buttons and the browser's size.
    void setWindowMode(WindowMode mode);
    bool isMaximizedMode() const { return m_maximized; }

    // Where the main menu opens: left of and below the minimize button.
    QPoint menuPosition() const;

    // Hides the window and shows the tray icon; without a tray the window is
    // minimized instead, so it can always be brought back. The game is silent
    // while hidden.
    void hideToTray();
    void showFromTray();
    bool isHiddenToTray() const { return m_hiddenToTray; }

    // Ends the full screen a page asked for: the page leaves it too, and the
    // title bar, frame and earlier geometry come back.
    void leaveFullScreen();

    // The cache-clean dialog, created hidden with the window and owned by it.
    CacheCleanDialog *cacheCleanDialog() const { return m_cacheCleanDialog; }
    // Shows the dialog, modal to this window, near its top right corner.
    void openCacheCleanDialog();

    // The work area the window modes use, measured each time a mode is
    // applied. By default the available area of the window's screen. Before
    // the first show the window also takes its restored size from it.
    void setWorkAreaProvider(std::function<QRect()> provider);
    QRect workArea() const;

    // Centres the window in the work area the first time it is shown.
    void setVisible(bool visible) override;

    // Replaces the limit on reloads after renderer crashes.
    void setCrashPolicy(const CrashReloadPolicy &policy);
    // The in-window page with a retry button, shown when the game page could
    // not be loaded or crashes stopped being reloaded.
    QWidget *errorView() const;

signals:
    // The player asked to leave the game: the client ends.
    void exitRequested();
    // The player left the game for the lobby: the launcher shows it again.
    void lobbyRequested();
    // The window went to the tray (or was minimized in its place), or came back.
    void hiddenToTrayChanged(bool hidden);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setUpSkins();
    void setUpMenu();
    void exitGame();
    void showTitle(const QString &title);
    void setHiddenToTray(bool hidden);
    void setFullScreen(bool on);
    void setUpFullScreenNotice();
    void placeFullScreenNotice();

    std::unique_ptr<Ui::GameWindow> m_ui;
    std::unique_ptr<GamePage> m_game;
    CacheCleanDialog *m_cacheCleanDialog = nullptr;
    QMenu *m_mainMenu = nullptr;
    GameTray *m_tray = nullptr;
    WindowDragger *m_dragger = nullptr;
    // Says how to leave a full screen that a page, or a frame in it, asked for.
    QLabel *m_fullScreenNotice = nullptr;
    QTimer *m_fullScreenNoticeTimer = nullptr;

    std::function<QRect()> m_workAreaProvider;
    bool m_maximized = false;
    bool m_hiddenToTray = false;
    // The page's own mute state, given back when the window comes back.
    bool m_mutedBeforeTray = false;
    FirstShow m_firstShow;
    bool m_exiting = false;
    // What full screen replaced, to go back to when it ends.
    Qt::WindowStates m_stateBeforeFullScreen;
    QRect m_geometryBeforeFullScreen;
};
