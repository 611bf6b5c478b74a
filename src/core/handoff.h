#pragma once

#include "core/channeltable.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// How the lobby asks for the game: it navigates to a marked address. Where
// the channel hands off directly (channel 1) that is the game address
// itself, holding the product tag; elsewhere one character, the load-game
// marker, then the game address.
inline constexpr char LoadGameMarker[] = "lient://loadgame|";
inline constexpr qsizetype HandOffPrefixLength = sizeof(LoadGameMarker); // the marker and one character
inline constexpr char ProductTag[] = "qvrd";
// The longest address the engine loads (Chromium's limit, in encoded
// characters); a longer one it refuses without a request, so the game window
// would stay black.
inline constexpr qsizetype MaxGameAddressLength = 2 * 1024 * 1024;

// The game address that `address` (UTF-8 bytes, as delivered by the engine)
// carries, or nothing when it carries no mark. Searches are exact and
// case-sensitive; with the marker the cut is by position only, so what
// follows the first 18 bytes is handed over wherever the marker was found.
std::optional<QByteArray> gameAddressIn(ChannelTraits::HandOff handOff, const QByteArray &address);

struct HandOff
{
    enum class Verdict {
        NotMarked,      // an ordinary navigation, left to the browser
        Accepted,
        ForeignSender,  // marked, but made by a document outside the channel
        NotWebAddress,  // marked, but what it carries is no http or https address
        TooLong,        // a game address longer than the engine loads
    };

    Verdict verdict = Verdict::NotMarked;
    QString gameAddress; // set when accepted
};

// The whole decision for one navigation the launcher's page reports: the
// document at `sender` must be on one of the channel's hosts (and on its port,
// where the host names one; the test build takes any sender), and only a web
// address becomes the game page.
HandOff decideHandOff(const ChannelConfig &channel, const QString &address, const QUrl &sender);
