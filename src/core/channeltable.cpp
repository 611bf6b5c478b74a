/*
 * Turns a channel id and its hosts into the five addresses that channel opens, by joining a
 * scheme, a host and a fixed path from a table. The service address may also get a tail made from
 * the operator's own values. Ids without a row yield no entry, which callers must handle.
 */
#include "core/channeltable.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Path and query of each address, after the host.
struct ChannelPaths
{
    int channelId;
    const char16_t *lobby;
    const char16_t *home;
    const char16_t *recharge;
    const char16_t *service;
    const char16_t *forum;
};

// Rows are found by id, not by position, so ids may have gaps: 8 has no row and 9 takes the last
// one.
constexpr std::array<ChannelPaths, 8> paths{{
    {1, u"/s/wd/lobby-login.html", u"/", u"/deposit/depositeFromGame.do?product=QVRD",
     u"/user/center/centerOpen.do?product=QVRD&source=", u"/forum-1245-1.html"},
    {2, u"/gamelogin_s.html?src=", u"/", u"/?gkey=qvrd", u"/cs/index", u"/forum-2314-1.html"},
    {3, u"/GameCenter/Start/qvrdLogin", u"/", u"/Pay/Duihuan/?GameID=91&ServerID=", u"/Help/",
     u"/showforum-355.aspx"},
    {4, u"/client/qv/server.shtml", u"/", u"/qv/", u"/cs/feedback.html",
     u"/forum.php?mod=forumdisplay&fid=1376"},
    {5, u"/lander/qvrd", u"/", u"/pay/?gid=47", u"/services/gamekf",
     u"/forum.php?mod=forumdisplay&fid=207"},
    {6, u"/embed/3102", u"/", u"/3102.htm", u"/web/icc/chat/chat?c=1&s=3&btid=",
     u"/forum-617-1.html"},
    {7, u"/wd/", u"/", u"/?game_id=15", u"/kefu.html", u"/forumdisplay.php?fid=91"},
    {9, u"/khd/login.html", u"/", u"/?game_id=254", u"/webCompany.php?arg=",
     u"/forum-1488-1.html"},
}};

// Completes a service path that ends in an open query value. With operatorTag "ab", channel 9's
// path ending "arg=" becomes "arg=ab&style=3&kf=..."; channels not listed here use their path
// unchanged.
QString serviceTail(int channelId, const ChannelHosts &hosts)
{
    switch (channelId) {
    case 1:
        return hosts.operatorTag;
    case 6:
        return hosts.chatDeskId;
    case 9:
        return hosts.operatorTag + u"&style=3&kf=gm171,gm172,gm173,gm174,gm175"_s;
    default:
        return {};
    }
}

// Adds no separator between host and path, so each path in the table must begin with a slash.
QString address(const QString &scheme, const QString &host, const char16_t *path)
{
    return scheme + u"://"_s + host + QString::fromUtf16(path);
}

} // namespace

QStringList ChannelHosts::all() const
{
    QStringList hosts{lobbyHost(), homeHost(), rechargeHost(), serviceHost(), forumHost()};
    // Hosts left empty all fall back to the channel's host, which would otherwise be listed
    // several times.
    hosts.removeDuplicates();
    return hosts;
}

std::optional<ChannelEntry> channelEntry(int channelId, const ChannelHosts &hosts)
{
    for (const ChannelPaths &row : paths) {
        if (row.channelId != channelId)
            continue;
        // Only the recharge address varies its scheme: https for channel 1, http for the others.
        const QString recharge = channelId == DirectHandOffChannelId ? u"https"_s : u"http"_s;
        return ChannelEntry{
            address(u"http"_s, hosts.lobbyHost(), row.lobby),
            address(u"http"_s, hosts.homeHost(), row.home),
            address(recharge, hosts.rechargeHost(), row.recharge),
            address(u"http"_s, hosts.serviceHost(), row.service) + serviceTail(channelId, hosts),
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
