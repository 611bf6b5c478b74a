/*
 * Decides what the launcher's page may navigate to, and which address and sender a hand-off is
 * judged by. Both lobbyMayShow and handOffSender rest on isChannelPage, so the channel's host list
 * settles who belongs to it.
 */
#include "core/lobbynavigation.h"

#include "core/pagesecurity.h"

using namespace Qt::StringLiterals;

bool isChannelPage(const ChannelConfig &channel, const QUrl &url)
{
    if (!isWebAddress(url) || url.host().isEmpty())
        return false;
    const int port = url.port(defaultPort(url));
    for (const QString &host : channel.hosts.all()) {
        // The scheme only lets QUrl split host from port and is not compared. As the page's port
        // was filled in above, an entry ending in :443 matches an https page that names no port.
        const QUrl allowed(u"http://"_s + host);
        if (allowed.host().isEmpty() || allowed.host() != url.host())
            continue;
        if (allowed.port() == -1 || allowed.port() == port)
            return true;
    }
    return false;
}

bool isSameOrigin(const QUrl &a, const QUrl &b)
{
    return isWebAddress(a) && !a.host().isEmpty() && a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

namespace {

bool startedByShownDocument(const PageRequest &navigation)
{
    return isSameOrigin(navigation.initiator, navigation.shownPage);
}

} // namespace

bool lobbyMayShow(const ChannelConfig &channel, const PageRequest &navigation)
{
    if (navigation.clientStep)
        return true;
    if (!isWebAddress(navigation.destination))
        return false;
    return isChannelPage(channel, navigation.destination) || startedByShownDocument(navigation);
}

QString handOffAddress(const PageRequest &navigation)
{
    // Both sides are compared as QUrl, so a difference in escaping that QUrl decodes does not
    // count, and the written form is returned with its escapes kept.
    if (!navigation.written.isEmpty() && QUrl(navigation.written) == navigation.destination)
        return navigation.written;
    return QString::fromLatin1(navigation.destination.toEncoded());
}

QUrl handOffSender(const ChannelConfig &channel, const PageRequest &navigation)
{
    // Comes before the choice by clientStep, so a foreign redirect is named even when the client's
    // own load began the chain.
    if (!navigation.redirectedFrom.isEmpty() && !isChannelPage(channel, navigation.redirectedFrom))
        return navigation.redirectedFrom;
    return navigation.clientStep ? navigation.shownPage : navigation.initiator;
}
