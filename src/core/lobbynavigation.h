#pragma once

#include "core/channeltable.h"

#include <QUrl>

// Whether `url` is a page of the channel: on one of its hosts, and on that
// host's port where the host names one.
bool isChannelPage(const ChannelConfig &channel, const QUrl &url);

// Who started a navigation of the launcher's page, as far as the client knows.
// The engine does not say which frame or window did: a frame or window of
// another site may set the page's location.
enum class NavigationStart {
    Client,   // the client's own load, a reload or a step back or forward
    Document, // the shown document itself, reported by its client-world script first
    Redirect, // a server's answer to the request before it
    Unknown,  // anyone else
};

struct LobbyNavigation
{
    QUrl destination;
    NavigationStart start = NavigationStart::Unknown;
    // For a redirect: the address that redirected, and who started the first
    // request of the chain.
    QUrl redirectedFrom;
    NavigationStart chainStart = NavigationStart::Unknown;
};

// The launcher shows the operator's pages, and other sites only where the
// lobby itself went (a sign-in provider, a form it posts) or an operator host
// redirected: a foreign window or frame cannot put its page there.
bool lobbyMayShow(const ChannelConfig &channel, const LobbyNavigation &navigation);
