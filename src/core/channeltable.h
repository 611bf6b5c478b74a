#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Channel 0 is the test build: no lobby, test controls shown.
inline constexpr int TestChannelId = 0;
// The one channel whose lobby hands the game over by navigating straight to it.
inline constexpr int DirectHandOffChannelId = 1;

// Where a channel's addresses live. Hosts may carry a port ("host:port").
struct ChannelHosts
{
    QString channel; // used by every address that has no host of its own
    QString lobby;
    QString home;
    QString recharge;
    QString service;
    QString forum;
    QString operatorTag; // the operator's short name, part of some queries
    QString chatDeskId;  // customer-service desk, 32 lower-case hex digits

    QString lobbyHost() const { return lobby.isEmpty() ? channel : lobby; }
    QString homeHost() const { return home.isEmpty() ? channel : home; }
    QString rechargeHost() const { return recharge.isEmpty() ? channel : recharge; }
    QString serviceHost() const { return service.isEmpty() ? channel : service; }
    QString forumHost() const { return forum.isEmpty() ? channel : forum; }
    // Every distinct host the channel's addresses use.
    QStringList all() const;
};

// The five addresses an operator channel opens.
struct ChannelEntry
{
    QString lobbyUrl;
    QString homeUrl;
    QString rechargeUrl;
    QString serviceUrl;
    QString forumUrl;

    friend bool operator==(const ChannelEntry &, const ChannelEntry &) = default;
};

// The entry of a channel, or nothing for channels without one (0, 8, unknown).
std::optional<ChannelEntry> channelEntry(int channelId, const ChannelHosts &hosts);

// The script that makes a page open `address` in a new browser window. The
// address goes in unescaped: the build refuses hosts and tags with quotes,
// backslashes or line breaks, and the table's paths hold none.
QString openWindowScript(const QString &address);

// What a channel does differently, so that no window and no rule asks for a
// channel by its number.
struct ChannelTraits
{
    // How its lobby asks for the game.
    enum class HandOff {
        Marker, // a navigation to the load-game marker and the game address
        Direct, // a navigation to the game address itself, which holds the product tag
    };

    // The test build: no lobby, the test controls shown, any page may hand
    // off and the launcher goes anywhere it is sent.
    bool testBuild = false;
    HandOff handOff = HandOff::Marker;

    // The lobby's frames report the mark too (the game may come in a frame).
    bool marksInFrames() const { return handOff == HandOff::Direct; }
    // The lobby is shown only once its first document is complete.
    bool lobbyOutOfSightUntilComplete() const { return handOff == HandOff::Direct; }
    // Left blank after the hand-off; a lobby that navigated to the game itself
    // is only stopped.
    bool lobbyLeftBlank() const { return handOff == HandOff::Marker; }
};

ChannelTraits channelTraits(int channelId);

// The channel a client serves: its id and where its addresses point.
struct ChannelConfig
{
    int id = TestChannelId;
    ChannelHosts hosts;

    std::optional<ChannelEntry> entry() const { return channelEntry(id, hosts); }
    ChannelTraits traits() const { return channelTraits(id); }
};
