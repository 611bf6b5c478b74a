#include "core/handoff.h"
#include "core/lobbynavigation.h"

#include <QTest>

using namespace Qt::StringLiterals;

char *toString(HandOff::Verdict verdict)
{
    switch (verdict) {
    case HandOff::Verdict::NotMarked: return qstrdup("NotMarked");
    case HandOff::Verdict::Accepted: return qstrdup("Accepted");
    case HandOff::Verdict::ForeignSender: return qstrdup("ForeignSender");
    case HandOff::Verdict::NotWebAddress: return qstrdup("NotWebAddress");
    }
    return qstrdup("?");
}

class TestHandOff : public QObject
{
    Q_OBJECT

private:
    static ChannelConfig channel(int id)
    {
        ChannelHosts hosts;
        hosts.channel = u"lobby.example:8417"_s;
        hosts.forum = u"bbs.example"_s; // no port: any port of that host
        hosts.operatorTag = u"demo"_s;
        return ChannelConfig{id, hosts};
    }

private slots:
    void decide_data()
    {
        QTest::addColumn<int>("channelId");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<HandOff::Verdict>("verdict");
        QTest::addColumn<QString>("gameAddress");

        const QString lobby = u"http://lobby.example:8417/wd/"_s;
        using V = HandOff::Verdict;

        QTest::newRow("one letter, marker, address")
            << 7 << u"client://loadgame|http://g.example/play?s=1"_s << lobby << V::Accepted
            << u"http://g.example/play?s=1"_s;
        QTest::newRow("another first character is not examined")
            << 7 << u"xlient://loadgame|http://g.example/"_s << lobby << V::Accepted
            << u"http://g.example/"_s;
        // The cut is by position: with two characters before the marker the
        // handed-over text begins with the marker's last character.
        QTest::newRow("two characters before the marker: cut at byte 19, refused")
            << 7 << u"qclient://loadgame|http://g.example/"_s << lobby << V::NotWebAddress << QString();
        QTest::newRow("five characters before the marker: cut at byte 19, refused")
            << 7 << u"abcdclient://loadgame|http://g.example/"_s << lobby << V::NotWebAddress << QString();
        QTest::newRow("marker in the middle of a web address: cut at byte 19")
            << 7 << u"http://lobby.example:8417/go?client://loadgame|http://g.example/"_s << lobby
            << V::NotWebAddress << QString();
        QTest::newRow("marker with a capital L is no marker")
            << 7 << u"cLient://loadgame|http://g.example/"_s << lobby << V::NotMarked << QString();
        QTest::newRow("marker in capitals is no marker")
            << 7 << u"CLIENT://LOADGAME|http://g.example/"_s << lobby << V::NotMarked << QString();
        QTest::newRow("exactly 18 bytes: empty game address, refused")
            << 7 << u"client://loadgame|"_s << lobby << V::NotWebAddress << QString();
        QTest::newRow("ordinary navigation") << 7 << u"http://g.example/"_s << lobby << V::NotMarked
                                             << QString();
        QTest::newRow("percent-encoded bytes count as delivered: cut inside the marker")
            << 7 << u"%C3%A9client://loadgame|http://g.example/"_s << lobby << V::NotWebAddress
            << QString();
        QTest::newRow("percent-encoded game address is handed over as delivered")
            << 7 << u"client://loadgame|http://g.example/?name=%E7%8E%A9%E5%AE%B6"_s << lobby
            << V::Accepted << u"http://g.example/?name=%E7%8E%A9%E5%AE%B6"_s;
        QTest::newRow("https game address") << 7 << u"client://loadgame|https://g.example/"_s << lobby
                                            << V::Accepted << u"https://g.example/"_s;
        QTest::newRow("javascript game address")
            << 7 << u"client://loadgame|javascript:alert(1)"_s << lobby << V::NotWebAddress << QString();
        QTest::newRow("file game address")
            << 7 << u"client://loadgame|file:///etc/passwd"_s << lobby << V::NotWebAddress << QString();
        QTest::newRow("data game address")
            << 7 << u"client://loadgame|data:text/html,<p>x</p>"_s << lobby << V::NotWebAddress
            << QString();

        QTest::newRow("sender on another host")
            << 7 << u"client://loadgame|http://g.example/"_s << u"http://ads.example:8417/"_s
            << V::ForeignSender << QString();
        QTest::newRow("sender on another port of the channel's host")
            << 7 << u"client://loadgame|http://g.example/"_s << u"http://lobby.example:8418/"_s
            << V::ForeignSender << QString();
        QTest::newRow("sender on a host whose setting names no port: any port")
            << 7 << u"client://loadgame|http://g.example/"_s << u"https://bbs.example:8443/t/1"_s
            << V::Accepted << u"http://g.example/"_s;
        QTest::newRow("sender unknown") << 7 << u"client://loadgame|http://g.example/"_s << QString()
                                        << V::ForeignSender << QString();
        QTest::newRow("sender whose host only begins like the channel's")
            << 7 << u"client://loadgame|http://g.example/"_s << u"http://lobby.example.evil:8417/"_s
            << V::ForeignSender << QString();
        QTest::newRow("test build: any sender")
            << 0 << u"client://loadgame|http://g.example/"_s << u"http://anywhere.example/"_s
            << V::Accepted << u"http://g.example/"_s;

        QTest::newRow("channel 1: tag anywhere, whole address")
            << 1 << u"http://g.example/qvrd/play?s=2"_s << lobby << V::Accepted
            << u"http://g.example/qvrd/play?s=2"_s;
        QTest::newRow("channel 1: marker without the tag is left alone")
            << 1 << u"client://loadgame|http://g.example/"_s << lobby << V::NotMarked << QString();
        QTest::newRow("channel 1: tag in capitals is no tag")
            << 1 << u"http://g.example/QVRD/"_s << lobby << V::NotMarked << QString();
        QTest::newRow("channel 1: tag from a foreign sender")
            << 1 << u"http://g.example/qvrd/"_s << u"http://ads.example/"_s << V::ForeignSender
            << QString();
        QTest::newRow("channel 1: tagged address that is not a web address")
            << 1 << u"javascript:'qvrd'"_s << lobby << V::NotWebAddress << QString();
    }

    void decide()
    {
        QFETCH(int, channelId);
        QFETCH(QString, address);
        QFETCH(QString, sender);
        QFETCH(HandOff::Verdict, verdict);
        QFETCH(QString, gameAddress);

        const HandOff handOff = decideHandOff(channel(channelId), address, QUrl(sender));
        QCOMPARE(handOff.verdict, verdict);
        QCOMPARE(handOff.gameAddress, gameAddress);
    }

    void cut_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("handedOver");
        QTest::newRow("two characters before the marker: begins with '|'")
            << QByteArray("qclient://loadgame|http://g/") << QByteArray("|http://g/");
        QTest::newRow("five characters before the marker")
            << QByteArray("abcdclient://loadgame|http://g/") << QByteArray("ame|http://g/");
        QTest::newRow("exactly 18 bytes: empty") << QByteArray("client://loadgame|") << QByteArray("");
        // UTF-8: a two-byte character before the marker moves the cut by one byte.
        QTest::newRow("multi-byte first character") << QByteArray("\xc3\xa9lient://loadgame|http://g/")
                                                    << QByteArray("|http://g/");
    }

    void cut()
    {
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, handedOver);
        QCOMPARE(gameAddressIn(7, address), std::optional<QByteArray>(handedOver));
    }
    // Where the launcher's page may go, by who started the navigation.
    void lobbyMayShow_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<NavigationStart>("start");
        QTest::addColumn<QString>("redirectedFrom");
        QTest::addColumn<NavigationStart>("chainStart");
        QTest::addColumn<bool>("shown");

        using S = NavigationStart;
        const QString lobby = u"http://lobby.example:8417/wd/"_s;
        const QString foreign = u"https://evil.example/fake-login"_s;
        QTest::newRow("operator page, started by anyone") << lobby << S::Unknown << QString() << S::Unknown << true;
        QTest::newRow("forum host on any port") << u"http://bbs.example:9000/x"_s << S::Unknown << QString() << S::Unknown << true;
        QTest::newRow("operator host, other port: foreign") << u"http://lobby.example:8418/wd/"_s << S::Unknown << QString() << S::Unknown << false;
        QTest::newRow("foreign, started by a frame or window: refused") << foreign << S::Unknown << QString() << S::Unknown << false;
        QTest::newRow("foreign, the lobby's own navigation") << foreign << S::Document << QString() << S::Document << true;
        QTest::newRow("foreign, the client's own load") << foreign << S::Client << QString() << S::Client << true;
        QTest::newRow("operator host redirects abroad") << foreign << S::Redirect << lobby << S::Unknown << true;
        QTest::newRow("foreign redirect in a chain the lobby started")
            << u"https://login.other.example/"_s << S::Redirect << u"https://sso.example/"_s << S::Document << true;
        QTest::newRow("foreign redirect in a chain a frame started: refused")
            << u"https://login.other.example/"_s << S::Redirect << u"https://sso.example/"_s << S::Unknown << false;
        QTest::newRow("blank page, started by anyone: refused") << u"about:blank"_s << S::Unknown << QString() << S::Unknown << false;
        QTest::newRow("data page, the lobby's own: refused") << u"data:text/html,x"_s << S::Document << QString() << S::Document << false;
        QTest::newRow("blank page, the client's own") << u"about:blank"_s << S::Client << QString() << S::Client << true;
    }

    void lobbyMayShow()
    {
        QFETCH(QString, destination);
        QFETCH(NavigationStart, start);
        QFETCH(QString, redirectedFrom);
        QFETCH(NavigationStart, chainStart);
        QFETCH(bool, shown);

        const LobbyNavigation navigation{QUrl(destination), start, QUrl(redirectedFrom), chainStart};
        QCOMPARE(::lobbyMayShow(channel(7), navigation), shown);
    }
};

QTEST_APPLESS_MAIN(TestHandOff)
#include "tst_handoff.moc"
