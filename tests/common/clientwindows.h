#pragma once

#include "app/clientsession.h"
#include "browser/clientprofile.h"
#include "browser/gamepage.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "deadlines.h"
#include "demooperator.h"
#include "forms/gamewindow.h"
#include "forms/launcherwindow.h"
#include "forms/popupwindows.h"
#include "operatorfixture.h"

#include <QDebug>
#include <QSignalSpy>

#include <memory>

// The windows of one client run, as the client makes them, for a channel
// whose hosts are the demo operator's.
struct ClientWindows
{
    ClientSession session;

    ClientWindows(int channelId, const DemoOperator &site, ClientProfile &profile)
        : session(ChannelConfig{channelId, demoHosts(site.port())}, profile)
    {
        session.game().setWorkAreaProvider([] { return QRect(0, 0, 800, 800); });
    }

    GameWindow *game() const { return &session.game(); }
    LauncherWindow *launcher() const { return &session.launcher(); }
    PopupWindows *popups() const { return &session.popups(); }
    WebPage *lobby() const { return launcher()->browser()->webPage(); }
    WebPage *gamePage() const { return game()->browser()->webPage(); }
};

// The web tests' set-up for a whole client run: its windows are the row's.
class ClientFixture : public OperatorFixture
{
protected:
    std::unique_ptr<ClientWindows> m_client;

    // A client run for `channelId`, once its channel's lobby has loaded.
    bool openClient(int channelId)
    {
        m_client = std::make_unique<ClientWindows>(channelId, *m_operator, *m_profile);
        QSignalSpy complete(lobby(), &WebPage::documentComplete);
        if (!complete.wait(Deadline::PageLoad)) {
            qWarning() << "the channel's lobby did not load:" << lobby()->url();
            return false;
        }
        return true;
    }

    // Its pop-ups go with it.
    void closeWindows() override
    {
        m_client.reset();
        OperatorFixture::closeWindows();
    }

    void stopOperator() override
    {
        m_client.reset();
        OperatorFixture::stopOperator();
    }

    WebPage *lobby() const { return m_client->lobby(); }
    WebPage *gamePage() const { return m_client->gamePage(); }
    GameWindow *game() const { return m_client->game(); }
    LauncherWindow *launcher() const { return m_client->launcher(); }
};
