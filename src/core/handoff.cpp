/*
 * Turns a navigation into a hand-off verdict: gameAddressIn looks for the channel's mark in the
 * UTF-8 bytes, then decideHandOff checks sender, address form and length in that order. The first
 * check that fails names the verdict, and only Accepted carries a game address.
 */
#include "core/handoff.h"

#include "core/lobbynavigation.h"
#include "core/pagesecurity.h"

using namespace Qt::StringLiterals;

std::optional<QByteArray> gameAddressIn(ChannelTraits::HandOff handOff, const QByteArray &address)
{
    if (handOff == ChannelTraits::HandOff::Direct) {
        if (!address.contains(ProductTag))
            return std::nullopt;
        return address;
    }
    if (!address.contains(LoadGameMarker))
        return std::nullopt;
    // With one character before it, the 17-character marker ends at byte 18, where the cut begins.
    // A shorter address gives empty bytes, not nullopt, and so fails isGameAddress.
    return address.mid(HandOffPrefixLength);
}

namespace {

bool isChannelSender(const ChannelConfig &channel, const QUrl &sender)
{
    return channel.traits().testBuild || isChannelPage(channel, sender);
}

bool isGameAddress(const QString &address)
{
    const QUrl url(address);
    return url.isValid() && isWebAddress(url) && !url.host().isEmpty();
}

} // namespace

HandOff decideHandOff(const ChannelConfig &channel, const QString &address, const QUrl &sender)
{
    const std::optional<QByteArray> game = gameAddressIn(channel.traits().handOff, address.toUtf8());
    // Unmarked navigations leave here as NotMarked, the default verdict, before the sender is
    // looked at.
    if (!game)
        return {};
    if (!isChannelSender(channel, sender))
        return {HandOff::Verdict::ForeignSender, {}};
    const QString gameAddress = QString::fromUtf8(*game);
    if (!isGameAddress(gameAddress))
        return {HandOff::Verdict::NotWebAddress, {}};
    // Refused while the lobby is still there: the player stays in it and
    // can choose again, instead of a game window that cannot load.
    if (QUrl(gameAddress).toEncoded().size() > MaxGameAddressLength)
        return {HandOff::Verdict::TooLong, {}};
    return {HandOff::Verdict::Accepted, gameAddress};
}
