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
    // First, so that it goes last: the pages of its windows before the profile.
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

    ~ClientWindows()
    {
        // The launcher refers to the game window: it goes first.
        launcher.reset();
        game.reset();
    }

    WebPage *lobby() const { return launcher->browser()->webPage(); }
    WebPage *gamePage() const { return game->browser()->webPage(); }
};
