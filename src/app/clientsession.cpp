#include "app/clientsession.h"

#include "browser/clientprofile.h"
#include "browser/gamehandoff.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "forms/cachecleandialog.h"
#include "forms/clientdownloads.h"
#include "forms/gamewindow.h"
#include "forms/keyfilter.h"
#include "forms/launcherwindow.h"
#include "forms/pagedialog.h"
#include "forms/popupwindows.h"

#include <QApplication>

ClientSession::ClientSession(const ChannelConfig &channel, ClientProfile &profile)
    : m_popups(std::make_unique<PopupWindows>(profile))
{
    // Pages ask the player inside their own windows.
    profile.setQuestionAsker(&PageDialog::ask);
    // The lobby's request goes out first, and the launcher shows while the
    // game window is still being made.
    m_launcher = std::make_unique<LauncherWindow>(channel, profile);
    m_popups->watch(m_launcher->browser()->webPage());
    connect(m_launcher.get(), &LauncherWindow::exitRequested, this, &ClientSession::exitRequested);
    m_launcher->show();

    m_game = std::make_unique<GameWindow>(profile);
    m_popups->watch(m_game->browser()->webPage());
    connect(m_game.get(), &GameWindow::exitRequested, this, &ClientSession::exitRequested);

    GameHandOff *handOff = m_launcher->handOff();
    connect(handOff, &GameHandOff::gameRequested, m_game.get(), &GameWindow::loadGame);
    connect(handOff, &GameHandOff::handedOver, m_game.get(), [game = m_game.get()] {
        game->show();
        game->activateWindow();
    });
    installGameKeys(*m_game)->cover(m_launcher.get());
    m_downloads = std::make_unique<ClientDownloads>(profile.profile());
}

ClientSession::~ClientSession() = default;

KeyFilter *installGameKeys(GameWindow &game)
{
    auto *keys = new KeyFilter([&game](const QWidget *window) {
        return GameKeyState{game.isGameLoaded(), !game.isHiddenToTray(),
                            game.isFullScreen() && window == &game};
    }, &game);
    keys->cover(&game);
    keys->cover(game.cacheCleanDialog());
    QObject::connect(keys, &KeyFilter::refreshRequested, &game, &GameWindow::refreshPage);
    QObject::connect(keys, &KeyFilter::hideToTrayRequested, &game, &GameWindow::hideToTray);
    QObject::connect(keys, &KeyFilter::showFromTrayRequested, &game, &GameWindow::showFromTray);
    QObject::connect(keys, &KeyFilter::leaveFullScreenRequested, &game, &GameWindow::leaveFullScreen);
    qApp->installEventFilter(keys);
    return keys;
}
