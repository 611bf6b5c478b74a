#pragma once

#include "core/channeltable.h"

#include <QUrl>

// Whether `url` is a page of the channel: on one of its hosts, and on that
// host's port where the host names one.
bool isChannelPage(const ChannelConfig &channel, const QUrl &url);

// Whether two addresses share scheme, host and port.
bool isSameOrigin(const QUrl &a, const QUrl &b);

// A main-frame request of a page, as the engine reports it when the request
// is about to go out (also for each redirect).
struct LobbyNavigation
{
    QUrl destination;
    // The client's own load, a reload or a step in history.
    bool clientStep = false;
    // The origin of the document that started the request (for a redirect:
    // the chain's first request), as the engine names it. A page's script
    // cannot choose it: a frame or window of another site is named as itself.
    QUrl initiator;
    // The page shown while the request is on its way.
    QUrl shownPage;
    // For a redirect: the address that redirected.
    QUrl redirectedFrom;
    // The address as the shown document wrote it, where its frame script
    // told: QUrl decodes what the page escaped (`q%76rd` becomes `qvrd`).
    QString written;
};

// The launcher shows the operator's pages to anyone's request, and another
// site only where the shown document itself (or a frame of its own origin)
// started the chain: no redirect earns trust, an operator host's included,
// so an open redirect does not carry an ad's request abroad.
bool lobbyMayShow(const ChannelConfig &channel, const LobbyNavigation &navigation);

// The document to take as the one asking for the game with `navigation`: the
// document that started the chain, or, when a host outside the channel
// redirected it, that host.
QUrl handOffSender(const ChannelConfig &channel, const LobbyNavigation &navigation);

// The address the hand-off's marks are looked for in: as written, when what
// was written is the address requested; otherwise the request's own.
QString handOffAddress(const LobbyNavigation &navigation);
