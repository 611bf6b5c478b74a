#include "app/clientsession.h"

#include "browser/clientprofile.h"
#include "browser/gamepage.h"
#include "browser/lobbypage.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "forms/cachecleandialog.h"
#include "forms/clientdownloads.h"
#include "forms/gamewindow.h"
#include "forms/keyfilter.h"
#include "forms/launcherwindow.h"
#include "forms/pagedialog.h"
#include "forms/popupwindows.h"
#include "platform/globalkey.h"

#include <QApplication>

ClientSession::ClientSession(const ChannelConfig &channel, ClientProfile &profile)
    : m_popups(std::make_unique<PopupWindows>(profile))
{
    // Pages ask the player inside their own windows.
    profile.setQuestionAsker(&PageDialog::ask);
    // The lobby's request goes out first, and the launcher shows while the
    // game window is still being made.
    m_launcher = std::make_unique<LauncherWindow>(std::make_unique<LobbyPage>(channel, profile));
    m_popups->watch(m_launcher->browser()->webPage());
    connect(m_launcher.get(), &LauncherWindow::exitRequested, this, &ClientSession::exitRequested);
    m_launcher->show();

    m_game = std::make_unique<GameWindow>(std::make_unique<GamePage>(profile));
    m_popups->watch(m_game->browser()->webPage());
    connect(m_game.get(), &GameWindow::exitRequested, this, &ClientSession::exitRequested);

    // The game's request goes out first; the launcher goes once the game
    // window shows, so that the player is never left without a window.
    connect(&m_launcher->lobby(), &LobbyPage::gameRequested, m_game.get(),
            [game = m_game.get(), launcher = m_launcher.get()](const QString &address) {
        game->gamePage().loadGame(address);
        game->show();
        game->activateWindow();
        launcher->hide();
    });
    // Back to the lobby: the next choice of a server hands off as the first did.
    connect(m_game.get(), &GameWindow::lobbyRequested, m_launcher.get(), &LauncherWindow::returnToLobby);
    installGameKeys(*m_game)->cover(m_launcher.get());
    m_downloads = std::make_unique<ClientDownloads>(profile.profile());
}

// Defined here, where the window types are complete, as the unique_ptr members need to delete
// them.
ClientSession::~ClientSession() = default;

KeyFilter *installGameKeys(GameWindow &game)
{
    auto *keys = new KeyFilter([&game](const QWidget *window) {
        return GameKeyState{game.gamePage().isGameLoaded(), !game.isHiddenToTray(),
                            game.isFullScreen() && window == &game};
    }, &game);
    keys->cover(&game);
    keys->cover(game.cacheCleanDialog());
    QObject::connect(keys, &KeyFilter::refreshRequested, &game, &GameWindow::refreshPage);
    QObject::connect(keys, &KeyFilter::hideToTrayRequested, &game, &GameWindow::hideToTray);
    QObject::connect(keys, &KeyFilter::showFromTrayRequested, &game, &GameWindow::showFromTray);
    QObject::connect(keys, &KeyFilter::leaveFullScreenRequested, &game, &GameWindow::leaveFullScreen);
    // While hidden no window of the client has the keyboard: F9 is taken from
    // the whole desktop then, and given back as soon as the window is back.
    auto *bossKey = new GlobalKey(Qt::Key_F9, &game);
    QObject::connect(&game, &GameWindow::hiddenToTrayChanged, bossKey, [bossKey](bool hidden) {
        if (hidden)
            bossKey->hold();
        else
            bossKey->release();
    });
    QObject::connect(bossKey, &GlobalKey::pressed, &game, [&game] {
        if (game.isHiddenToTray())
            game.showFromTray();
    });
    qApp->installEventFilter(keys);
    return keys;
}
