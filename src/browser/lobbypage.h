#pragma once

#include "browser/pageowner.h"
#include "core/channeltable.h"

class PageRest;

// The lobby: the channel's page in the launcher. It goes where the lobby
// may show (the operator's pages, and other sites only where the lobby
// itself went) and watches its navigations for the game's address. When the
// lobby asks for the game it lets go of the page (stopped, left unattended,
// outside the marker's channels left on a blank page that then rests) and
// says so; refusals are logged under quelvard.handoff.
class LobbyPage : public PageOwner
{
    Q_OBJECT

public:
    LobbyPage(const ChannelConfig &channel, ClientProfile &profile, QObject *parent = nullptr);

    const ChannelConfig &channel() const { return m_channel; }

    // Loads the channel's lobby: a blank page in the test build or for a
    // channel without one.
    void start();
    // Whether the lobby's view stays out of sight until its first document
    // is complete.
    bool outOfSightUntilComplete() const;
    // Opens one of the channel's links in a pop-up.
    void openLink(QString ChannelEntry::*address);

signals:
    // The game's address; the lobby has stopped and no longer shows itself.
    void gameRequested(const QString &gameAddress);
    // The lobby shows a site that is not the operator's (named as its strip
    // says it, and its host), or the operator's again (an empty site).
    void foreignSiteShown(const QString &site, const QString &host);

private:
    void guard();
    // Hands the game over when `address` asks for it; true when it did.
    bool handOff(const QString &address, const QUrl &sender);

    ChannelConfig m_channel;
    PageRest *m_rest;
};
