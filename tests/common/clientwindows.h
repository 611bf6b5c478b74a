#pragma once

#include "browser/clientprofile.h"
#include "browser/popupwindows.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "demooperator.h"
#include "forms/gamewindow.h"
#include "forms/launcherwindow.h"

#include <memory>

// The launcher and the hidden game window of one client, wired as the client
// wires them, for a channel whose hosts are the demo operator's.
struct ClientWindows
{
    // Declared in this order so that they go in the other: the launcher refers
    // to the game window, and the pop-ups' pages go after both's.
    std::unique_ptr<PopupWindows> popups;
    std::unique_ptr<GameWindow> game;
    std::unique_ptr<LauncherWindow> launcher;

    ClientWindows(int channelId, const DemoOperator &site, ClientProfile &profile)
    {
        ChannelHosts hosts;
        hosts.channel = QStringLiteral("127.0.0.1:%1").arg(site.port());
        hosts.operatorTag = QStringLiteral("demo");
        popups = std::make_unique<PopupWindows>(profile);
        game = std::make_unique<GameWindow>(profile);
        game->setWorkAreaProvider([] { return QRect(0, 0, 800, 800); });
        launcher = std::make_unique<LauncherWindow>(ChannelConfig{channelId, hosts}, profile);
        popups->watch(launcher->browser()->webPage());
        popups->watch(game->browser()->webPage());
        launcher->setGameWindow(game.get());
        launcher->show();
    }

    WebPage *lobby() const { return launcher->browser()->webPage(); }
    WebPage *gamePage() const { return game->browser()->webPage(); }
};
