#include "core/handoff.h"

#include "core/pagesecurity.h"

using namespace Qt::StringLiterals;

std::optional<QByteArray> gameAddressIn(int channelId, const QByteArray &address)
{
    if (channelId == DirectHandOffChannelId) {
        if (!address.contains(ProductTag))
            return std::nullopt;
        return address;
    }
    if (!address.contains(LoadGameMarker))
        return std::nullopt;
    return address.mid(HandOffPrefixLength);
}

namespace {

bool isChannelSender(const ChannelConfig &channel, const QUrl &sender)
{
    if (channel.id == TestChannelId)
        return true;
    if (sender.host().isEmpty())
        return false;
    const int senderPort = sender.port(defaultPort(sender));
    for (const QString &host : channel.hosts.all()) {
        const QUrl allowed(u"http://"_s + host);
        if (allowed.host().isEmpty() || allowed.host() != sender.host())
            continue;
        if (allowed.port() == -1 || allowed.port() == senderPort)
            return true;
    }
    return false;
}

bool isGameAddress(const QString &address)
{
    const QUrl url(address);
    return url.isValid() && isWebAddress(url) && !url.host().isEmpty();
}

} // namespace

HandOff decideHandOff(const ChannelConfig &channel, const QString &address, const QUrl &sender)
{
    const std::optional<QByteArray> game = gameAddressIn(channel.id, address.toUtf8());
    if (!game)
        return {};
    if (!isChannelSender(channel, sender))
        return {HandOff::Verdict::ForeignSender, {}};
    const QString gameAddress = QString::fromUtf8(*game);
    if (!isGameAddress(gameAddress))
        return {HandOff::Verdict::NotWebAddress, {}};
    return {HandOff::Verdict::Accepted, gameAddress};
}
