/*
 * Decides whether a navigation is the lobby asking for the game. The mark, the sender and the
 * carried address are checked in that order; the first failure sets the verdict, and gameAddress
 * is filled only when all three pass.
 */
#include "core/handoff.h"

#include "core/lobbynavigation.h"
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
    return channel.id == TestChannelId || isChannelPage(channel, sender);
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
