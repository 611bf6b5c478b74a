#pragma once

#include "core/channeltable.h"
#include "core/pagerequest.h"

#include <QUrl>

// Whether `url` is a page of the channel: on one of its hosts, and on that
// host's port where the host names one.
bool isChannelPage(const ChannelConfig &channel, const QUrl &url);

// Whether two addresses share scheme, host and port.
bool isSameOrigin(const QUrl &a, const QUrl &b);

// The launcher shows the operator's pages to anyone's request, and another
// site only where the shown document itself (or a frame of its own origin)
// started the chain: no redirect earns trust, an operator host's included,
// so an open redirect does not carry an ad's request abroad.
bool lobbyMayShow(const ChannelConfig &channel, const PageRequest &navigation);

// The document to take as the one asking for the game with `navigation`: the
// document that started the chain, or, when a host outside the channel
// redirected it, that host.
QUrl handOffSender(const ChannelConfig &channel, const PageRequest &navigation);

// The address the hand-off's marks are looked for in: as written, when what
// was written is the address requested; otherwise the request's own.
QString handOffAddress(const PageRequest &navigation);
