/*
 * Data-driven Qt tests for the text a page's dialog shows, the name given to its speaker, and the
 * grants that let a page open windows without a gesture. Text cases call free functions and
 * compare strings, so they share no state. Grant cases build their own WindowGrants in each run:
 * grant() records an address and returns a number, take() judges a request, and release() or
 * endAll() withdraws what is still open. Slots ending in _data fill a table, and Qt Test then runs
 * the slot of the same name once per row.
 */
#include "core/dialogtext.h"
#include "core/windowgrants.h"

#include <QTest>

using namespace Qt::StringLiterals;

// What of a page's dialog reaches the widgets, and which windows a page may
// open without the player's gesture.
class TestDialogText : public QObject
{
    Q_OBJECT

private slots:
    void boundedText_data()
    {
        QTest::addColumn<QString>("text");
        // Limits are counted in UTF-16 units. The rows write qsizetype(...) because Qt Test checks
        // each streamed value against its column's type, and a plain int would not match.
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("shown");

        const QString pair = u"\U0001F600"_s; // two UTF-16 units
        const QString lone = QString(QChar(0xD83D));
        QTest::newRow("short enough: unchanged") << u"hello"_s << qsizetype(5) << u"…"_s << u"hello"_s;
        QTest::newRow("cut, mark included in the limit") << u"hello world"_s << qsizetype(6) << u"…"_s << u"hello…"_s;
        QTest::newRow("cut without a mark") << u"hello world"_s << qsizetype(5) << QString() << u"hello"_s;
        // The mark takes one of the four units, leaving three: a, b and the pair's first half.
        // Keeping that half would leave a lone surrogate, so the result is one unit shorter than
        // the limit allows.
        QTest::newRow("a cut between a pair's halves keeps the pair out")
            << (u"ab"_s + pair + u"cd"_s) << qsizetype(4) << u"…"_s << u"ab…"_s;
        // Here the three units left beside the mark are a and the whole pair, so the cut falls on
        // a character boundary and the result fills all four.
        QTest::newRow("a cut right after a pair keeps it")
            << (u"a"_s + pair + u"cd"_s) << qsizetype(4) << u"…"_s << (u"a"_s + pair + u"…"_s);
        QTest::newRow("pairs within the limit stay")
            << (pair + pair) << qsizetype(4) << u"…"_s << (pair + pair);
        // The text is well under the limit, so the repair of broken surrogates has to happen even
        // when nothing is cut.
        QTest::newRow("a lone high surrogate of the page's becomes U+FFFD")
            << (u"a"_s + lone + u"b"_s) << qsizetype(10) << u"…"_s << u"a\uFFFDb"_s;
        // The low half comes before a valid pair; it is replaced alone and the pair after it must
        // survive.
        QTest::newRow("a lone low surrogate too")
            << (u"a"_s + QChar(0xDE00) + pair) << qsizetype(10) << u"…"_s << (u"a\uFFFD"_s + pair);
        QTest::newRow("a pair in the wrong order is two lone halves")
            << (u"a"_s + QChar(0xDE00) + QChar(0xD83D)) << qsizetype(10) << u"…"_s << u"a\uFFFD\uFFFD"_s;
        // The limit outranks the mark: with room for zero units even the one-unit ellipsis is
        // dropped and the result is empty.
        QTest::newRow("a limit below the mark's length: the mark, cut")
            << u"hello"_s << qsizetype(0) << u"…"_s << QString();
        QTest::newRow("empty") << QString() << qsizetype(3) << u"…"_s << QString();
    }

    void boundedText()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, limit);
        QFETCH(QString, mark);
        QFETCH(QString, shown);
        // The leading :: is needed because this slot has the same name as the free function and
        // would hide it inside the class.
        const QString result = ::boundedText(text, limit, mark);
        QCOMPARE(result, shown);
    }

    // The bounds the dialog applies: a message ends in an ellipsis, a
    // prompt's text is cut without one (the player may send it back).
    void dialogBounds()
    {
        const QString huge(10'000'000, u'x');
        const QString message = shownDialogMessage(huge);
        // The length is checked before the content, so a failure reports a number instead of
        // comparing very long strings first.
        QVERIFY2(message.size() == 2000, qPrintable(u"a dialog's message shows %1 characters, not 2000"_s.arg(message.size())));
        // The ellipsis counts towards the bound: 1999 letters plus one mark make 2000.
        QCOMPARE(message, QString(1999, u'x') + u'…');
        const QString defaultText = shownDialogDefault(huge);
        QVERIFY2(defaultText.size() == 2000, qPrintable(u"a prompt's text keeps %1 characters, not 2000"_s.arg(defaultText.size())));
        QCOMPARE(defaultText, QString(2000, u'x'));
        QCOMPARE(shownDialogMessage(u"short"_s), u"short"_s);
        // Right at the bound nothing is cut.
        QCOMPARE(shownDialogMessage(QString(2000, u'y')), QString(2000, u'y'));
        // One unit past the bound loses exactly that unit, with no mark put in its place.
        QCOMPARE(shownDialogDefault(QString(2001, u'y')), QString(2000, u'y'));
    }

    void dialogSpeaker_data()
    {
        QTest::addColumn<QUrl>("frameOrigin");
        QTest::addColumn<QUrl>("pageUrl");
        QTest::addColumn<QString>("speaker");

        const QUrl page(u"http://lobby.example:8080/lobby.html"_s);
        QTest::newRow("the page's own origin")
            << QUrl(u"http://lobby.example:8080"_s) << page << u"http://lobby.example:8080"_s;
        QTest::newRow("a frame of another site names that site")
            << QUrl(u"https://ad.example"_s) << page << u"https://ad.example"_s;
        // The first letter is Cyrillic U+0430, which looks like a Latin a. The expected host is
        // its Punycode form, so the two can be told apart.
        QTest::newRow("look-alike letters in ASCII")
            << QUrl(u"http://\u0430pple.example"_s) << page << u"http://xn--pple-43d.example"_s;
        QTest::newRow("an IPv6 frame in brackets, its port after them")
            << QUrl(u"http://[2001:db8::1]:8080"_s) << page << u"http://[2001:db8::1]:8080"_s;
        QTest::newRow("the scheme's own port is not named")
            << QUrl(u"https://ad.example:443"_s) << page << u"https://ad.example"_s;
        // With no frame origin the page's address is used, cut down to scheme, host and port; the
        // path is dropped and the IPv6 brackets stay.
        QTest::newRow("embedded in an IPv6 page")
            << QUrl() << QUrl(u"http://[::1]:8418/lobby.html"_s) << u"http://[::1]:8418 中嵌入的内容"_s;
        QTest::newRow("an opaque origin is content of the page that holds it")
            << QUrl() << page << u"http://lobby.example:8080 中嵌入的内容"_s;
        // This URL is not empty, yet it has no host. Testing the origin for emptiness alone would
        // miss it and name no site.
        QTest::newRow("a data: origin too")
            << QUrl(u"data:"_s) << page << u"http://lobby.example:8080 中嵌入的内容"_s;
        QTest::newRow("no host anywhere: still embedded content, not the page")
            << QUrl() << QUrl(u"about:blank"_s) << u"此网页中嵌入的内容"_s;
    }

    void dialogSpeaker()
    {
        QFETCH(QUrl, frameOrigin);
        QFETCH(QUrl, pageUrl);
        QFETCH(QString, speaker);
        QCOMPARE(::dialogSpeaker(frameOrigin, pageUrl), speaker);
    }

    void windowGrants_data()
    {
        QTest::addColumn<QString>("granted");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<bool>("userInitiated");
        QTest::addColumn<WindowGrants::Verdict>("verdict");

        const auto Granted = WindowGrants::Verdict::Granted;
        const auto Refused = WindowGrants::Verdict::Refused;
        const QString forum = u"http://127.0.0.1:8080/forumdisplay.php?fid=91"_s;
        QTest::newRow("the granted address") << forum << forum << false << Granted;
        // An empty path and a lone slash must count as the same address, or a grant written
        // without the slash would never match the request.
        QTest::newRow("a bare host as the engine writes it")
            << u"http://127.0.0.1:8080"_s << u"http://127.0.0.1:8080/"_s << false << Granted;
        QTest::newRow("another address while a grant is open")
            << forum << u"http://localhost:8080/ad.html"_s << false << Refused;
        QTest::newRow("another query") << forum << u"http://127.0.0.1:8080/forumdisplay.php?fid=92"_s << false
                                       << Refused;
        QTest::newRow("another port") << forum << u"http://127.0.0.1:8081/forumdisplay.php?fid=91"_s << false
                                      << Refused;
        // The verdict is Gesture although a grant is open for a different address, so a gesture is
        // reported apart from a granted request.
        QTest::newRow("the player's gesture needs no grant")
            << forum << u"http://localhost:8080/ad.html"_s << true << WindowGrants::Verdict::Gesture;
        QTest::newRow("nothing granted, nothing opens") << QString() << forum << false << Refused;
    }

    void windowGrants()
    {
        QFETCH(QString, granted);
        QFETCH(QString, requested);
        QFETCH(bool, userInitiated);
        QFETCH(WindowGrants::Verdict, verdict);
        WindowGrants grants;
        // An empty granted column means no grant is made at all, rather than a grant for an empty
        // URL.
        if (!granted.isEmpty())
            grants.grant(QUrl(granted));
        QCOMPARE(grants.take(QUrl(requested), userInitiated), verdict);
    }

    // A grant opens one window, and ends with its script or its document.
    void windowGrantEnds()
    {
        const QUrl forum(u"http://127.0.0.1:8080/forum"_s);
        WindowGrants grants;
        QVERIFY(!grants.anyOpen());
        const int first = grants.grant(forum);
        // A second grant for the same address adds to the first instead of replacing it, which is
        // why two takes succeed below and the third is refused.
        grants.grant(forum);
        QVERIFY(grants.anyOpen());
        QCOMPARE(grants.take(forum, false), WindowGrants::Verdict::Granted);
        QCOMPARE(grants.take(forum, false), WindowGrants::Verdict::Granted);
        QCOMPARE(grants.take(forum, false), WindowGrants::Verdict::Refused); // used up
        QVERIFY(!grants.anyOpen());

        const int ran = grants.grant(forum);
        // The number of a used-up grant is not handed out again here; otherwise a late release of
        // the old one could end the new one.
        QVERIFY(ran != first);
        grants.release(ran);
        QVERIFY(!grants.anyOpen());
        QCOMPARE(grants.take(forum, false), WindowGrants::Verdict::Refused);

        grants.grant(forum);
        grants.grant(forum);
        // Both grants go in one call, without their numbers being needed.
        grants.endAll();
        QVERIFY(!grants.anyOpen());
        QCOMPARE(grants.take(forum, false), WindowGrants::Verdict::Refused);
    }
};

// Runs the tests without creating an application object. The .moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestDialogText)
#include "tst_dialogtext.moc"
