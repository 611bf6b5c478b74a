#include "core/lobbynavigation.h"

#include "core/pagesecurity.h"

using namespace Qt::StringLiterals;

bool isChannelPage(const ChannelConfig &channel, const QUrl &url)
{
    if (!isWebAddress(url) || url.host().isEmpty())
        return false;
    const int port = url.port(defaultPort(url));
    for (const QString &host : channel.hosts.all()) {
        const QUrl allowed(u"http://"_s + host);
        if (allowed.host().isEmpty() || allowed.host() != url.host())
            continue;
        if (allowed.port() == -1 || allowed.port() == port)
            return true;
    }
    return false;
}

bool lobbyMayShow(const ChannelConfig &channel, const LobbyNavigation &navigation)
{
    switch (navigation.start) {
    case NavigationStart::Client:
        return true;
    case NavigationStart::Document:
        return isWebAddress(navigation.destination);
    case NavigationStart::Redirect:
        if (!isWebAddress(navigation.destination))
            return false;
        return isChannelPage(channel, navigation.destination)
            || isChannelPage(channel, navigation.redirectedFrom)
            || navigation.chainStart == NavigationStart::Client
            || navigation.chainStart == NavigationStart::Document;
    case NavigationStart::Unknown:
        return isChannelPage(channel, navigation.destination);
    }
    return false;
}
