/*
 * Builds a client session against a demo operator on loopback, then hands tests plain pointers to
 * its windows and to the web pages inside them.
 */
#pragma once

#include "app/clientsession.h"
#include "browser/clientprofile.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "demooperator.h"
#include "forms/gamewindow.h"
#include "forms/launcherwindow.h"
#include "forms/popupwindows.h"

// The windows of one client run, as the client makes them, for a channel
// whose hosts are the demo operator's.
struct ClientWindows
{
    ClientSession session;

    ClientWindows(int channelId, const DemoOperator &site, ClientProfile &profile)
        : session(ChannelConfig{channelId, demoHosts(site)}, profile)
    {
        // A fixed 800 by 800 area keeps results that depend on it the same whatever the real
        // screen's size.
        session.game().setWorkAreaProvider([] { return QRect(0, 0, 800, 800); });
    }

    static ChannelHosts demoHosts(const DemoOperator &site)
    {
        ChannelHosts hosts;
        hosts.channel = QStringLiteral("127.0.0.1:%1").arg(site.port());
        hosts.operatorTag = QStringLiteral("demo");
        return hosts;
    }

    GameWindow *game() const { return &session.game(); }
    LauncherWindow *launcher() const { return &session.launcher(); }
    PopupWindows *popups() const { return &session.popups(); }
    WebPage *lobby() const { return launcher()->browser()->webPage(); }
    WebPage *gamePage() const { return game()->browser()->webPage(); }
};
