/*
 * Checks how a navigation that hands over to a game is recognised, and where the lobby's page may
 * go. decideHandOff takes a channel, an address and a sender, and gives a verdict with the game's
 * address; handOffAddress and handOffSender derive the last two from a PageRequest, as the later
 * tests do. gameAddressIn is tested alone on raw bytes, isChannelPage on host settings and
 * lobbyMayShow on who started a navigation. The channel's id picks the rule: 7 looks for a marker,
 * 1 for a tag, and 0 takes a marker from a sender that 7 would refuse.
 */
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
    case HandOff::Verdict::TooLong: return qstrdup("TooLong");
    }
    return qstrdup("?");
}

// QtTest runs the private slots as tests and takes a slot ending in _data as the table of the one
// it is named after. channel is a plain private function, so it is not run.
class TestHandOff : public QObject
{
    Q_OBJECT

private:
    // The hosts are the same for each id, so between two rows with the same address and sender
    // only the hand-off rule of the id can change the verdict.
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

        // The first 18 bytes are dropped: one leading character and the 17 of the marker, which
        // begins at the l of client. What follows is the game's address.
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
        // The match is case-sensitive, and this capital lies inside the marker, unlike the
        // character in front of it, which may be anything.
        QTest::newRow("marker with a capital L is no marker")
            << 7 << u"cLient://loadgame|http://g.example/"_s << lobby << V::NotMarked << QString();
        QTest::newRow("marker in capitals is no marker")
            << 7 << u"CLIENT://LOADGAME|http://g.example/"_s << lobby << V::NotMarked << QString();
        // The marker is found but nothing follows it. The verdict is NotWebAddress, not NotMarked,
        // so the navigation still counts as a hand-off, one that is refused.
        QTest::newRow("exactly 18 bytes: empty game address, refused")
            << 7 << u"client://loadgame|"_s << lobby << V::NotWebAddress << QString();
        QTest::newRow("ordinary navigation") << 7 << u"http://g.example/"_s << lobby << V::NotMarked
                                             << QString();
        // %C3%A9 counts as its 6 characters, not as one letter. 24 bytes reach to the bar, so the
        // rest begins with dgame|.
        QTest::newRow("percent-encoded bytes count as delivered: cut inside the marker")
            << 7 << u"%C3%A9client://loadgame|http://g.example/"_s << lobby << V::NotWebAddress
            << QString();
        QTest::newRow("percent-encoded game address is handed over as delivered")
            << 7 << u"client://loadgame|http://g.example/?name=%E7%8E%A9%E5%AE%B6"_s << lobby
            << V::Accepted << u"http://g.example/?name=%E7%8E%A9%E5%AE%B6"_s;
        QTest::newRow("https game address") << 7 << u"client://loadgame|https://g.example/"_s << lobby
                                            << V::Accepted << u"https://g.example/"_s;
        // The marker alone is not enough: the text behind it must be http or https and name a
        // host. This row and those for file and data fail by their scheme, the two http and https
        // ones by the missing host.
        QTest::newRow("javascript game address")
            << 7 << u"client://loadgame|javascript:alert(1)"_s << lobby << V::NotWebAddress << QString();
        QTest::newRow("file game address")
            << 7 << u"client://loadgame|file:///etc/passwd"_s << lobby << V::NotWebAddress << QString();
        QTest::newRow("game address with no host")
            << 7 << u"client://loadgame|http:///play?s=1"_s << lobby << V::NotWebAddress << QString();
        QTest::newRow("game address with no host and no slashes")
            << 7 << u"client://loadgame|https:play"_s << lobby << V::NotWebAddress << QString();
        QTest::newRow("data game address")
            << 7 << u"client://loadgame|data:text/html,<p>x</p>"_s << lobby << V::NotWebAddress
            << QString();

        // Host and port must both match. Here the port is right and the host wrong; in the next
        // row it is the other way round.
        QTest::newRow("sender on another host")
            << 7 << u"client://loadgame|http://g.example/"_s << u"http://ads.example:8417/"_s
            << V::ForeignSender << QString();
        QTest::newRow("sender on another port of the channel's host")
            << 7 << u"client://loadgame|http://g.example/"_s << u"http://lobby.example:8418/"_s
            << V::ForeignSender << QString();
        // bbs.example is set without a port, so 8443 passes, and https does too.
        QTest::newRow("sender on a host whose setting names no port: any port")
            << 7 << u"client://loadgame|http://g.example/"_s << u"https://bbs.example:8443/t/1"_s
            << V::Accepted << u"http://g.example/"_s;
        QTest::newRow("sender unknown") << 7 << u"client://loadgame|http://g.example/"_s << QString()
                                        << V::ForeignSender << QString();
        // Hosts are compared whole; a test for the beginning alone would accept this one.
        QTest::newRow("sender whose host only begins like the channel's")
            << 7 << u"client://loadgame|http://g.example/"_s << u"http://lobby.example.evil:8417/"_s
            << V::ForeignSender << QString();
        // Channel 0 leaves out the sender check by which channel 7 refuses a host that is not its
        // own.
        QTest::newRow("test build: any sender")
            << 0 << u"client://loadgame|http://g.example/"_s << u"http://anywhere.example/"_s
            << V::Accepted << u"http://g.example/"_s;

        // Nothing is cut on channel 1: an address that contains the tag is itself the game's
        // address.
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
        // The tag does not replace the test for a web address, which applies to channel 1 as well.
        QTest::newRow("channel 1: tagged address that is not a web address")
            << 1 << u"javascript:'qvrd'"_s << lobby << V::NotWebAddress << QString();

        // The longest the engine loads, counted encoded: a character that
        // must be escaped counts three times.
        const QString base = u"http://g.example/?s="_s;
        // base has 20 characters, so the padding is MaxGameAddressLength - 20 letters and the sum
        // is exactly the limit. The letter a needs no escape, so the encoded length is the same.
        const QString longest = base + QString(MaxGameAddressLength - base.size(), u'a');
        QTest::newRow("game address as long as the engine loads")
            << 7 << u"client://loadgame|"_s + longest << lobby << V::Accepted << longest;
        QTest::newRow("one character longer: refused")
            << 7 << u"client://loadgame|"_s + longest + u'a' << lobby << V::TooLong << QString();
        // Each blank becomes %20, so blanks for half the limit alone make one and a half times the
        // limit once encoded.
        QTest::newRow("short enough but longer once escaped: refused")
            << 7 << u"client://loadgame|"_s + base + QString(MaxGameAddressLength / 2, u' ') << lobby
            << V::TooLong << QString();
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
        // Compared for refusals too: a hand-off that is not accepted must not carry an address a
        // caller could go on to load.
        QCOMPARE(handOff.gameAddress, gameAddress);
    }

    // Tests the cut itself, before the rest is judged as a web address. The columns are byte
    // arrays because the position is counted in bytes, not in characters.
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
        // The expected value is wrapped in an optional, so a result that holds no value does not
        // pass for the empty text of the 18-byte row.
        QCOMPARE(gameAddressIn(ChannelTraits::HandOff::Marker, address), std::optional<QByteArray>(handedOver));
    }
    // A host setting with a port matches the scheme's own port when an
    // address names none.
    void channelPagePort_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("channelPage");

        // An address that names no port has 80 for http and 443 for https, so a setting with one
        // of these ports accepts one scheme and refuses the other.
        QTest::newRow("op.example:80 against http://op.example/") << u"op.example:80"_s << u"http://op.example/"_s << true;
        QTest::newRow("op.example:443 against https://op.example/") << u"op.example:443"_s << u"https://op.example/"_s << true;
        QTest::newRow("op.example:80 against https://op.example/: refused") << u"op.example:80"_s << u"https://op.example/"_s << false;
        QTest::newRow("op.example:443 against http://op.example/: refused") << u"op.example:443"_s << u"http://op.example/"_s << false;
        QTest::newRow("op.example:8080 against http://op.example/: refused") << u"op.example:8080"_s << u"http://op.example/"_s << false;
        QTest::newRow("op.example against any port") << u"op.example"_s << u"https://op.example:9443/"_s << true;
        QTest::newRow("another host on the same port: refused") << u"op.example:80"_s << u"http://ad.example/"_s << false;
    }

    void channelPagePort()
    {
        QFETCH(QString, host);
        QFETCH(QString, address);
        QFETCH(bool, channelPage);
        ChannelHosts hosts;
        hosts.channel = host;
        QCOMPARE(isChannelPage(ChannelConfig{7, hosts}, QUrl(address)), channelPage);
    }

    // Where the launcher's page may go, by who the engine says started the
    // request's chain.
    void lobbyMayShow_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("clientStep");
        QTest::addColumn<QString>("initiator");
        QTest::addColumn<QString>("shownPage");
        QTest::addColumn<QString>("redirectedFrom");
        QTest::addColumn<bool>("shown");

        const QString lobby = u"http://lobby.example:8417/wd/"_s;
        const QString lobbyOrigin = u"http://lobby.example:8417"_s;
        const QString ad = u"http://ads.example"_s;
        const QString foreign = u"https://evil.example/fake-login"_s;
        // A page on the channel's own hosts may be shown whoever asks for it; for foreign pages
        // the initiator decides.
        QTest::newRow("operator page, asked for by an ad") << lobby << false << ad << lobby << QString() << true;
        QTest::newRow("forum host on any port") << u"http://bbs.example:9000/x"_s << false << ad << lobby << QString() << true;
        // The other port makes this a foreign destination although the host is the operator's, so
        // a request by an ad is not enough.
        QTest::newRow("operator host, other port, asked for by an ad: refused")
            << u"http://lobby.example:8418/wd/"_s << false << ad << lobby << QString() << false;
        QTest::newRow("foreign, asked for by an ad frame or window: refused") << foreign << false << ad << lobby << QString() << false;
        // A foreign page may be shown if the initiator has the origin of the page now shown. The
        // next two rows change only the port or only the scheme of the initiator, and each is
        // refused.
        QTest::newRow("foreign, the lobby's own navigation") << foreign << false << lobbyOrigin << lobby << QString() << true;
        QTest::newRow("foreign, the lobby's origin on another port: refused")
            << foreign << false << u"http://lobby.example:8418"_s << lobby << QString() << false;
        QTest::newRow("foreign, the lobby's host over https: refused")
            << foreign << false << u"https://lobby.example:8417"_s << lobby << QString() << false;
        QTest::newRow("foreign, no document named: refused") << foreign << false << QString() << lobby << QString() << false;
        // An opaque origin is written as the word null, which as a URL has neither scheme nor host
        // to match the shown page.
        QTest::newRow("foreign, opaque initiator: refused") << foreign << false << u"null"_s << lobby << QString() << false;
        QTest::newRow("foreign, the client's own load") << foreign << true << QString() << lobby << QString() << true;
        // The comparison is with the page shown now, not with the lobby: evil.example is shown
        // here and navigates on by itself.
        QTest::newRow("the shown foreign page's own navigation")
            << u"https://sso.example/step2"_s << false << u"https://evil.example"_s << foreign << QString() << true;
        // The initiator is the one that started the chain, and it decides here too. The next row
        // has the same redirecting host but an ad as initiator, and is refused.
        QTest::newRow("operator host redirects abroad in a chain the lobby started")
            << foreign << false << lobbyOrigin << lobby << lobby + u"redirect"_s << true;
        QTest::newRow("operator host redirects abroad in a chain an ad started: refused")
            << foreign << false << ad << lobby << lobby + u"redirect"_s << false;
        QTest::newRow("foreign redirect in a chain the lobby started")
            << u"https://login.other.example/"_s << false << lobbyOrigin << lobby << u"https://sso.example/"_s << true;
        QTest::newRow("foreign redirect in a chain a frame started: refused")
            << u"https://login.other.example/"_s << false << ad << lobby << u"https://sso.example/"_s << false;
        // Blank and data pages name no host to check, so they are refused even to the lobby's own
        // origin; the client itself may still load a blank page.
        QTest::newRow("blank page, asked for by the lobby: refused") << u"about:blank"_s << false << lobbyOrigin << lobby << QString() << false;
        QTest::newRow("data page, the lobby's own: refused") << u"data:text/html,x"_s << false << lobbyOrigin << lobby << QString() << false;
        QTest::newRow("blank page, the client's own") << u"about:blank"_s << true << QString() << lobby << QString() << true;
    }

    void lobbyMayShow()
    {
        QFETCH(QString, destination);
        QFETCH(bool, clientStep);
        QFETCH(QString, initiator);
        QFETCH(QString, shownPage);
        QFETCH(QString, redirectedFrom);
        QFETCH(bool, shown);

        // PageRequest is filled by position: destination, client step, initiator, page shown,
        // redirecting address and last the address as written, which stays empty here.
        const PageRequest navigation{QUrl(destination), clientStep, QUrl(initiator), QUrl(shownPage),
                                         QUrl(redirectedFrom), {}};
        // The leading :: is needed because the slot has the same name and would hide the free
        // function.
        QCOMPARE(::lobbyMayShow(channel(7), navigation), shown);
    }

    // Who asks for the game with a main-frame request, and so whether channel
    // 1 hands it over.
    void handOffSender_data()
    {
        QTest::addColumn<bool>("clientStep");
        QTest::addColumn<QString>("initiator");
        QTest::addColumn<QString>("redirectedFrom");
        QTest::addColumn<HandOff::Verdict>("verdict");

        const QString lobbyOrigin = u"http://lobby.example:8417"_s;
        using V = HandOff::Verdict;
        QTest::newRow("the lobby's own request") << false << lobbyOrigin << QString() << V::Accepted;
        QTest::newRow("an ad frame's top.location.replace") << false << u"http://ads.example"_s << QString() << V::ForeignSender;
        // The initiator and the redirecting host must both belong to the channel. This row has
        // both, the next lacks the first, and the one after it lacks the second.
        QTest::newRow("the lobby's request, redirected by an operator host")
            << false << lobbyOrigin << u"http://lobby.example:8417/go"_s << V::Accepted;
        QTest::newRow("an ad's request through the operator's open redirect")
            << false << u"http://ads.example"_s << u"http://lobby.example:8417/redirect"_s << V::ForeignSender;
        QTest::newRow("the lobby's request, redirected by another host")
            << false << lobbyOrigin << u"http://ads.example/r"_s << V::ForeignSender;
        QTest::newRow("no document named") << false << QString() << QString() << V::ForeignSender;
        // The initiator is missing as in the row above; clientStep alone turns the verdict.
        QTest::newRow("the client's own load of the shown lobby's address") << true << QString() << QString() << V::Accepted;
    }

    void handOffSender()
    {
        QFETCH(bool, clientStep);
        QFETCH(QString, initiator);
        QFETCH(QString, redirectedFrom);
        QFETCH(HandOff::Verdict, verdict);

        // The address holds the tag and is a valid web address, so only the sender can change the
        // verdict between rows.
        const QString game = u"http://g.example/qvrd/play"_s;
        const PageRequest navigation{QUrl(game), clientStep, QUrl(initiator),
                                         QUrl(u"http://lobby.example:8417/wd/"_s), QUrl(redirectedFrom), {}};
        const ChannelConfig direct = channel(DirectHandOffChannelId);
        QCOMPARE(decideHandOff(direct, game, ::handOffSender(direct, navigation)).verdict, verdict);
    }
    // Channel 1's tag is read in the address as the lobby wrote it: an
    // escape of it is no tag, though QUrl decodes it.
    void tagAsWritten_data()
    {
        QTest::addColumn<QString>("written");     // empty: the frame script told nothing
        QTest::addColumn<QString>("destination"); // as the engine hands it over
        QTest::addColumn<HandOff::Verdict>("verdict");

        using V = HandOff::Verdict;
        // %76 is the letter v, so decoding would turn q%76rd into the tag. Read as written, the
        // address holds none.
        QTest::newRow("escaped in the query") << u"http://lobby.example:8417/wd/next?from=q%76rd"_s
                                              << u"http://lobby.example:8417/wd/next?from=q%76rd"_s << V::NotMarked;
        QTest::newRow("escaped in the path") << u"http://lobby.example:8417/q%76rd/next"_s
                                             << u"http://lobby.example:8417/q%76rd/next"_s << V::NotMarked;
        QTest::newRow("the tag as written") << u"http://g.example/qvrd/play"_s << u"http://g.example/qvrd/play"_s
                                            << V::Accepted;
        QTest::newRow("told nothing: the request's address")
            << QString() << u"http://g.example/qvrd/play"_s << V::Accepted;
        // The written text belongs to another address than the one requested, so handOffAddress
        // does not use it; with it the verdict would be NotMarked, as in the first row.
        QTest::newRow("told of another address: the request's own")
            << u"http://lobby.example:8417/wd/next?from=q%76rd"_s << u"http://g.example/qvrd/play"_s << V::Accepted;
    }

    void tagAsWritten()
    {
        QFETCH(QString, written);
        QFETCH(QString, destination);
        QFETCH(HandOff::Verdict, verdict);

        const QString lobby = u"http://lobby.example:8417"_s;
        // Initiator and shown page are both the lobby and there is no redirect, so the sender
        // passes in each row and the verdict rests on the address that handOffAddress picks.
        const PageRequest navigation{QUrl(destination), false, QUrl(lobby), QUrl(lobby + u"/wd/"_s), {}, written};
        const ChannelConfig direct = channel(DirectHandOffChannelId);
        QCOMPARE(decideHandOff(direct, handOffAddress(navigation), ::handOffSender(direct, navigation)).verdict,
                 verdict);
    }
};

QTEST_APPLESS_MAIN(TestHandOff)
#include "tst_handoff.moc"
