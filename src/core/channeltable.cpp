/*
 * Builds the five addresses of an operator channel by joining a fixed row of paths, picked by
 * channel id, with hosts the caller supplies. Only the service address may get a further tail,
 * taken from the operator tag or the chat desk id. Nothing is cached, so each result depends on
 * the arguments and the constant table alone.
 */
#include "core/channeltable.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// What follows the customer-service address's path.
enum class ServiceTail { None, OperatorTag, ChatDesk, OperatorTagWithDesks };

// Path and query of each address, after the host.
struct ChannelPaths
{
    int channelId;
    const char16_t *lobby;
    const char16_t *home;
    const char16_t *recharge;
    const char16_t *service;
    const char16_t *forum;
    ServiceTail serviceTail = ServiceTail::None;
    const char16_t *rechargeScheme = u"http";
};

// The count must match the rows: a larger one would add a row with id 0 and null paths, which
// channel 0 would then match.
constexpr std::array<ChannelPaths, 8> paths{{
    {1, u"/s/wd/lobby-login.html", u"/", u"/deposit/depositeFromGame.do?product=QVRD",
     u"/user/center/centerOpen.do?product=QVRD&source=", u"/forum-1245-1.html", ServiceTail::OperatorTag,
     u"https"},
    {2, u"/gamelogin_s.html?src=", u"/", u"/?gkey=qvrd", u"/cs/index", u"/forum-2314-1.html"},
    {3, u"/GameCenter/Start/qvrdLogin", u"/", u"/Pay/Duihuan/?GameID=91&ServerID=", u"/Help/",
     u"/showforum-355.aspx"},
    {4, u"/client/qv/server.shtml", u"/", u"/qv/", u"/cs/feedback.html",
     u"/forum.php?mod=forumdisplay&fid=1376"},
    {5, u"/lander/qvrd", u"/", u"/pay/?gid=47", u"/services/gamekf",
     u"/forum.php?mod=forumdisplay&fid=207"},
    {6, u"/embed/3102", u"/", u"/3102.htm", u"/web/icc/chat/chat?c=1&s=3&btid=",
     u"/forum-617-1.html", ServiceTail::ChatDesk},
    {7, u"/wd/", u"/", u"/?game_id=15", u"/kefu.html", u"/forumdisplay.php?fid=91"},
    {9, u"/khd/login.html", u"/", u"/?game_id=254", u"/webCompany.php?arg=",
     u"/forum-1488-1.html", ServiceTail::OperatorTagWithDesks},
}};

QString serviceTail(ServiceTail tail, const ChannelHosts &hosts)
{
    switch (tail) {
    case ServiceTail::None:
        return {};
    case ServiceTail::OperatorTag:
        return hosts.operatorTag;
    case ServiceTail::ChatDesk:
        return hosts.chatDeskId;
    case ServiceTail::OperatorTagWithDesks:
        // With the tag "ab", channel 9's service path becomes
        // "/webCompany.php?arg=ab&style=3&kf=gm171,…".
        return hosts.operatorTag + u"&style=3&kf=gm171,gm172,gm173,gm174,gm175"_s;
    }
    return {};
}

QString address(const QString &scheme, const QString &host, const char16_t *path)
{
    // Plain joining lets a host carry its port; the path must bring its own leading slash.
    return scheme + u"://"_s + host + QString::fromUtf16(path);
}

} // namespace

QStringList ChannelHosts::all() const
{
    QStringList hosts{lobbyHost(), homeHost(), rechargeHost(), serviceHost(), forumHost()};
    // Unset hosts fall back to the channel's, so with only that one set, five equal strings shrink
    // to one.
    hosts.removeDuplicates();
    return hosts;
}

std::optional<ChannelEntry> channelEntry(int channelId, const ChannelHosts &hosts)
{
    // Ids have a gap at 8, so they are searched for and cannot serve as indexes.
    for (const ChannelPaths &row : paths) {
        if (row.channelId != channelId)
            continue;
        // The order must follow ChannelEntry's fields: all are strings, so a swapped pair would
        // still compile.
        return ChannelEntry{
            address(u"http"_s, hosts.lobbyHost(), row.lobby),
            address(u"http"_s, hosts.homeHost(), row.home),
            address(QString::fromUtf16(row.rechargeScheme), hosts.rechargeHost(), row.recharge),
            address(u"http"_s, hosts.serviceHost(), row.service) + serviceTail(row.serviceTail, hosts),
            address(u"http"_s, hosts.forumHost(), row.forum),
        };
    }
    return std::nullopt;
}

QString openWindowScript(const QString &address)
{
    return u"window.open('"_s + address
        + u"','_blank','channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,scrollbars=yes');"_s;
}

ChannelTraits channelTraits(int channelId)
{
    // An id without a table row still gets traits: the defaults, with a marker hand-off.
    ChannelTraits traits;
    traits.testBuild = channelId == TestChannelId;
    if (channelId == DirectHandOffChannelId)
        traits.handOff = ChannelTraits::HandOff::Direct;
    return traits;
}
