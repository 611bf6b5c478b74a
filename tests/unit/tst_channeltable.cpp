/*
 * Checks how a channel number and a set of hosts become the addresses of an operator's site, and
 * which launcher traits go with that number. The table-driven slots take their rows from the _data
 * slot of the same name, so a column's name and type have to match the QFETCH that reads it.
 * testHosts() supplies one common set of hosts, so the expected addresses differ by channel and
 * not by host. The last slots change single hosts, or hand a forum address on to
 * openWindowScript().
 */
#include "core/channeltable.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestChannelTable : public QObject
{
    Q_OBJECT

private:
    // Sets three fields and leaves the lobby and recharge hosts as ChannelHosts creates them. The
    // rows therefore expect these two addresses on the channel's host as well: channel 1 recharges
    // at ops.test.
    static ChannelHosts testHosts()
    {
        ChannelHosts hosts;
        hosts.channel = u"ops.test"_s;
        hosts.operatorTag = u"optag"_s;
        hosts.chatDeskId = u"00112233445566778899aabbccddeeff"_s;
        return hosts;
    }

private slots:
    void entry_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("lobby");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("recharge");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("forum");

        // The hosts carry no scheme, so the https of this recharge address has to come from the
        // channel's entry. The other addresses in this table are http.
        QTest::newRow("channel 1: https recharge, operator tag after source=")
            << 1 << u"http://ops.test/s/wd/lobby-login.html"_s << u"http://ops.test/"_s
            << u"https://ops.test/deposit/depositeFromGame.do?product=QVRD"_s
            << u"http://ops.test/user/center/centerOpen.do?product=QVRD&source=optag"_s
            << u"http://ops.test/forum-1245-1.html"_s;
        // The lobby address ends right after "src=". The empty value is part of the expected text,
        // so dropping the bare key would fail the row.
        QTest::newRow("channel 2: empty src value")
            << 2 << u"http://ops.test/gamelogin_s.html?src="_s << u"http://ops.test/"_s
            << u"http://ops.test/?gkey=qvrd"_s << u"http://ops.test/cs/index"_s
            << u"http://ops.test/forum-2314-1.html"_s;
        QTest::newRow("channel 3: empty ServerID value")
            << 3 << u"http://ops.test/GameCenter/Start/qvrdLogin"_s << u"http://ops.test/"_s
            << u"http://ops.test/Pay/Duihuan/?GameID=91&ServerID="_s << u"http://ops.test/Help/"_s
            << u"http://ops.test/showforum-355.aspx"_s;
        QTest::newRow("channel 4")
            << 4 << u"http://ops.test/client/qv/server.shtml"_s << u"http://ops.test/"_s
            << u"http://ops.test/qv/"_s << u"http://ops.test/cs/feedback.html"_s
            << u"http://ops.test/forum.php?mod=forumdisplay&fid=1376"_s;
        QTest::newRow("channel 5")
            << 5 << u"http://ops.test/lander/qvrd"_s << u"http://ops.test/"_s
            << u"http://ops.test/pay/?gid=47"_s << u"http://ops.test/services/gamekf"_s
            << u"http://ops.test/forum.php?mod=forumdisplay&fid=207"_s;
        QTest::newRow("channel 6: chat desk id after btid=")
            << 6 << u"http://ops.test/embed/3102"_s << u"http://ops.test/"_s
            << u"http://ops.test/3102.htm"_s
            << u"http://ops.test/web/icc/chat/chat?c=1&s=3&btid=00112233445566778899aabbccddeeff"_s
            << u"http://ops.test/forum-617-1.html"_s;
        QTest::newRow("channel 7")
            << 7 << u"http://ops.test/wd/"_s << u"http://ops.test/"_s
            << u"http://ops.test/?game_id=15"_s << u"http://ops.test/kefu.html"_s
            << u"http://ops.test/forumdisplay.php?fid=91"_s;
        QTest::newRow("channel 9: operator tag inside the service query")
            << 9 << u"http://ops.test/khd/login.html"_s << u"http://ops.test/"_s
            << u"http://ops.test/?game_id=254"_s
            << u"http://ops.test/webCompany.php?arg=optag&style=3&kf=gm171,gm172,gm173,gm174,gm175"_s
            << u"http://ops.test/forum-1488-1.html"_s;
    }

    void entry()
    {
        QFETCH(int, channel);
        const std::optional<ChannelEntry> entry = channelEntry(channel, testHosts());
        // QVERIFY leaves the slot when it fails, so the dereferences below are reached with a
        // value present.
        QVERIFY(entry.has_value());
        QFETCH(QString, lobby);
        QFETCH(QString, home);
        QFETCH(QString, recharge);
        QFETCH(QString, service);
        QFETCH(QString, forum);
        QCOMPARE(entry->lobbyUrl, lobby);
        QCOMPARE(entry->homeUrl, home);
        QCOMPARE(entry->rechargeUrl, recharge);
        QCOMPARE(entry->serviceUrl, service);
        QCOMPARE(entry->forumUrl, forum);
    }

    // Channels 1 to 7 and 9 have entries, so 0, 8 and 10 probe the edges and the gap. The negative
    // number and INT_MAX would expose a lookup that uses the number as an index without a range
    // check.
    void noEntry_data()
    {
        QTest::addColumn<int>("channel");
        QTest::newRow("test build 0") << 0;
        QTest::newRow("channel 8") << 8;
        QTest::newRow("channel 10") << 10;
        QTest::newRow("negative") << -1;
        QTest::newRow("INT_MAX") << std::numeric_limits<int>::max();
    }

    void noEntry()
    {
        QFETCH(int, channel);
        QVERIFY(!channelEntry(channel, testHosts()).has_value());
    }

    // A host of its own replaces the host in that one address and leaves its scheme and path
    // alone. The home address still uses the channel's host.
    void perAddressHosts()
    {
        ChannelHosts hosts = testHosts();
        hosts.lobby = u"lobby.test:8080"_s;
        hosts.recharge = u"pay.test"_s;
        const ChannelEntry entry = *channelEntry(1, hosts);
        QCOMPARE(entry.lobbyUrl, u"http://lobby.test:8080/s/wd/lobby-login.html"_s);
        QCOMPARE(entry.rechargeUrl, u"https://pay.test/deposit/depositeFromGame.do?product=QVRD"_s);
        QCOMPARE(entry.homeUrl, u"http://ops.test/"_s);
        // QStringList compares in order, so the lobby's host must come first, then the channel's,
        // then the recharge host. The port stays with its host, and ops.test is listed once.
        QCOMPARE(hosts.all(), (QStringList{u"lobby.test:8080"_s, u"ops.test"_s, u"pay.test"_s}));
    }

    void forumScriptOfChannel7()
    {
        const ChannelEntry entry = *channelEntry(7, testHosts());
        QCOMPARE(openWindowScript(entry.forumUrl),
                 u"window.open('http://ops.test/forumdisplay.php?fid=91','_blank',"
                 "'channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,scrollbars=yes');"_s);
    }

    // The input mixes a space, a ready escape and a letter outside ASCII. Encoding it again would
    // turn %20 into %2520, and decoding it would turn %20 into a space; either one breaks the
    // comparison.
    void scriptKeepsAddressUnchanged()
    {
        QCOMPARE(openWindowScript(u"x y%20ü"_s),
                 u"window.open('x y%20ü','_blank','channelmode=1,resizable=yes,toolbar=no,"
                 "menubar=no,titlebar=no,scrollbars=yes');"_s);
    }

    // What the launcher and the hand-off do differently per channel.
    void traits_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("testBuild");
        QTest::addColumn<bool>("direct");
        QTest::newRow("0: the test build, with the marker") << 0 << true << false;
        QTest::newRow("1: hands off by going to the game itself") << 1 << false << true;
        QTest::newRow("7: the marker") << 7 << false << false;
        QTest::newRow("9: the marker") << 9 << false << false;
        // Channel 8 has no entry, yet channelTraits() still returns a value for it, so callers
        // need no entry before asking for traits.
        QTest::newRow("8: no entry, the marker") << 8 << false << false;
    }

    void traits()
    {
        QFETCH(int, channel);
        QFETCH(bool, testBuild);
        QFETCH(bool, direct);
        const ChannelTraits traits = channelTraits(channel);
        QCOMPARE(traits.testBuild, testBuild);
        // Comparing against Direct first reduces the enum to a bool, which QCOMPARE can print and
        // the table can hold.
        QCOMPARE(traits.handOff == ChannelTraits::HandOff::Direct, direct);
        // A lobby that goes to the game itself stays shown only once complete,
        // reports marks from its frames and is not blanked afterwards.
        QCOMPARE(traits.marksInFrames(), direct);
        QCOMPARE(traits.lobbyOutOfSightUntilComplete(), direct);
        // The opposite of the other two: channel 1 expects true, true, false, and channel 7
        // expects false, false, true.
        QCOMPARE(traits.lobbyLeftBlank(), !direct);
    }
};

QTEST_APPLESS_MAIN(TestChannelTable)
#include "tst_channeltable.moc"
