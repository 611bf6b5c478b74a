/*
 * Checks the rule that settles whether a download starts, is put to the player as a question, is
 * refused or is dropped, and the helper that reduces an address to its origin. decide_data starts
 * from two lambdas, request and popup, and changes single fields of what they return. Together the
 * rows also fix the order of the rule's tests: a page that is gone outweighs the player's
 * permission, a pop-up's first download outweighs both refusals, and refusing a form post comes
 * before the limit on open questions.
 */
#include "core/downloadrule.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using DownloadRule::Verdict;

Q_DECLARE_METATYPE(DownloadRule::Verdict)
Q_DECLARE_METATYPE(DownloadRule::Request)

class TestDownloadRule : public QObject
{
    Q_OBJECT

private slots:
    void decide_data()
    {
        QTest::addColumn<DownloadRule::Request>("request");
        QTest::addColumn<Verdict>("verdict");

        const auto lobby = u"http://lobby.example"_s;
        const auto ad = u"https://ads.example"_s;
        // Each request has the lobby as its document, so the initiator alone decides whether it
        // comes from the document's own origin. Fields not set here keep Request's defaults.
        const auto request = [&](const QString &initiator, std::optional<std::chrono::milliseconds> since) {
            DownloadRule::Request r;
            r.pageAlive = true;
            r.initiator = initiator;
            r.document = lobby;
            r.sinceInput = since;
            return r;
        };
        QTest::newRow("own document just after the player's key") << request(lobby, 100ms) << Verdict::Start;
        // The window includes its end: 5000 ms still counts as recent, 5001 ms does not.
        QTest::newRow("own document, input at the window's end") << request(lobby, 5000ms) << Verdict::Start;
        QTest::newRow("own document, input too long ago") << request(lobby, 5001ms) << Verdict::Ask;
        QTest::newRow("own document, no input") << request(lobby, std::nullopt) << Verdict::Ask;
        QTest::newRow("another origin's frame just after the player's key") << request(ad, 100ms) << Verdict::Ask;
        QTest::newRow("no initiator named") << request(QString(), 100ms) << Verdict::Ask;
        // A negative age must not pass as recent, although it is below 5000 ms.
        QTest::newRow("a clock gone backwards") << request(lobby, -1ms) << Verdict::Ask;

        // With pageAlive left true this request would start, as the first row shows.
        auto gone = request(lobby, 100ms);
        gone.pageAlive = false;
        QTest::newRow("page or frame gone") << gone << Verdict::Drop;
        auto goneAllowed = gone;
        goneAllowed.allowedByPlayer = true;
        QTest::newRow("page gone, allowed before") << goneAllowed << Verdict::Drop;

        // Builds on request and so keeps its document and live page; only the two pop-up fields
        // are added.
        const auto popup = [&](const QString &initiator, std::optional<std::chrono::milliseconds> since,
                               bool first) {
            DownloadRule::Request r = request(initiator, since);
            r.fromPopup = true;
            r.firstInPopup = first;
            return r;
        };
        QTest::newRow("pop-up's first download, as a browser") << popup(ad, std::nullopt, true) << Verdict::Start;
        QTest::newRow("pop-up's later download, no input") << popup(lobby, std::nullopt, false) << Verdict::Ask;
        QTest::newRow("pop-up's later download just after the player's key")
            << popup(lobby, 100ms, false) << Verdict::Start;
        QTest::newRow("pop-up's later download by another origin's frame after a key")
            << popup(ad, 100ms, false) << Verdict::Ask;
        // The player's permission makes up for both the other origin and the missing input.
        auto allowed = request(ad, std::nullopt);
        allowed.allowedByPlayer = true;
        QTest::newRow("allowed by the player") << allowed << Verdict::Start;

        // Where a plain download would lead to a question, a form post is refused instead.
        auto post = request(ad, std::nullopt);
        post.sentAsPost = true;
        QTest::newRow("form post nobody started") << post << Verdict::RefusePost;
        auto ownPost = request(lobby, 10ms);
        ownPost.sentAsPost = true;
        QTest::newRow("own form post just after the player's click") << ownPost << Verdict::Start;

        // At most five questions open at once.
        auto flood = request(ad, std::nullopt);
        // The field counts questions already open, so 5 leaves no room for another and 4 leaves
        // room for one.
        flood.openQuestions = 5;
        QTest::newRow("five questions open: the sixth download refused") << flood << Verdict::RefuseFlood;
        flood.openQuestions = 4;
        QTest::newRow("four questions open: the fifth is asked") << flood << Verdict::Ask;
        flood.openQuestions = 6;
        QTest::newRow("more than five open: refused") << flood << Verdict::RefuseFlood;
        // Both grounds for refusal hold here; the form post is the one reported.
        auto floodPost = post;
        floodPost.openQuestions = 5;
        QTest::newRow("form post in a flood") << floodPost << Verdict::RefusePost;
        // A pop-up downloads as a browser: its first download starts by
        // itself, also when a form sent it.
        auto popupPost = popup(ad, std::nullopt, true);
        popupPost.sentAsPost = true;
        QTest::newRow("pop-up's first download, a form post nobody started: as a browser")
            << popupPost << Verdict::Start;
        auto laterPopupPost = popup(ad, std::nullopt, false);
        laterPopupPost.sentAsPost = true;
        QTest::newRow("pop-up's later form post nobody started: refused") << laterPopupPost << Verdict::RefusePost;
        // The limit concerns downloads that need a question. This one starts without asking, so
        // five open questions do not stop it.
        auto popupFlood = popup(ad, std::nullopt, true);
        popupFlood.openQuestions = 5;
        QTest::newRow("pop-up's first download while five questions are open") << popupFlood << Verdict::Start;
    }

    void decide()
    {
        QFETCH(DownloadRule::Request, request);
        QFETCH(Verdict, verdict);
        QCOMPARE(DownloadRule::decide(request), verdict);
    }

    void originOf_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("origin");
        // Scheme and host come out in lower case, path and query are dropped and a default port is
        // left out, so equal origins are equal as strings.
        QTest::newRow("default port") << u"http://Lobby.Example/a?b"_s << u"http://lobby.example"_s;
        QTest::newRow("https default port") << u"https://x.example:443/"_s << u"https://x.example"_s;
        QTest::newRow("other port") << u"http://127.0.0.1:8436/x"_s << u"http://127.0.0.1:8436"_s;
        QTest::newRow("scheme in capitals") << u"HTTPS://x.example/"_s << u"https://x.example"_s;
        // The brackets stay, as without them the port could not be told from the colons of the
        // host.
        QTest::newRow("IPv6 host") << u"http://[::1]:8436/x"_s << u"http://[::1]:8436"_s;
        // A data address has no host and so no origin to compare; the result is empty.
        QTest::newRow("no web origin") << u"data:text/html,x"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void originOf()
    {
        QFETCH(QString, address);
        QFETCH(QString, origin);
        QCOMPARE(DownloadRule::originOf(address), origin);
    }
};

QTEST_APPLESS_MAIN(TestDownloadRule)
#include "tst_downloadrule.moc"
