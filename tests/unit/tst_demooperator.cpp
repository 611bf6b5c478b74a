/*
 * Runs the demo operator's web server inside the test process and talks to it over loopback with
 * httplib clients. Tests of fixed pages, logins and downloads share m_site, which initTestCase()
 * starts; tests that read counts, cookies or beacons, or change settings, start a server of their
 * own so that earlier traffic cannot shift their numbers. clientFor() and send() make the request,
 * and header() and body() turn the answer into Qt types. What the server records is read both
 * through its C++ methods and through its /_demo/ addresses, and several tests hold the two
 * against each other.
 */
#include "deadlines.h"
#include "demooperator.h"
#include "heldport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Takes the port at the time of the call, so the server must be running: a stopped one reports
// port 0. The five-second limits turn a stuck server into an empty result instead of a hanging
// test.
std::unique_ptr<httplib::Client> clientFor(const DemoOperator &server)
{
    auto client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    client->set_connection_timeout(5);
    client->set_read_timeout(5);
    return client;
}

// Picks the client call for a row's method. A method not named here goes out as GET, and a POST
// carries an empty body, so tests that need form data or a payload call the client themselves.
httplib::Result send(httplib::Client &client, const QByteArray &method, const QString &target,
                     const httplib::Headers &headers = {})
{
    const std::string path = target.toStdString();
    if (method == "HEAD")
        return client.Head(path, headers);
    if (method == "POST")
        return client.Post(path, headers, "", "text/plain");
    if (method == "DELETE")
        return client.Delete(path, headers);
    return client.Get(path, headers);
}

// The result must hold an answer, so callers check it first. An absent header comes back as an
// empty string; tests that must tell absent from empty use has_header() instead.
QByteArray header(const httplib::Result &result, const char *name)
{
    return QByteArray::fromStdString(result->get_header_value(name));
}

// Copies by length and not up to a zero byte, so binary downloads compare in full.
QByteArray body(const httplib::Result &result)
{
    return QByteArray::fromStdString(result->body);
}

} // namespace

class TestDemoOperator : public QObject
{
    Q_OBJECT

private:
    // Shared between the tests that do not look at its counts, cookie lists or beacons, since
    // those depend on which tests ran before.
    DemoOperator m_site;

    // The same fixed traffic for every row of requestCount().
    static void sendCountedTraffic(const DemoOperator &server)
    {
        // /wd/ receives two GETs, one HEAD and one POST, which is where the counts 4, 2, 1 and 1
        // in requestCount_data() come from. A new request here changes those rows.
        auto client = clientFor(server);
        QVERIFY(client->Get("/wd/"));
        QVERIFY(client->Get("/wd/"));
        QVERIFY(client->Head("/wd/"));
        // QVERIFY on a result asks whether an answer arrived and not which one, so the 405 here
        // and the 404 for /nope.html both pass.
        QVERIFY(client->Post("/wd/", "", "text/plain"));
        QVERIFY(client->Get("/?game_id=15"));
        QVERIFY(client->Get("/"));
        QVERIFY(client->Get("/game/?server=2&name=%E5%BC%A0%E4%B8%89"));
        QVERIFY(client->Get("/nope.html"));
        // Sent so that the row for the server's own endpoint has something to leave out: it
        // expects 0 although the request was made.
        QVERIFY(client->Get("/_demo/requests"));
    }

private slots:
    // Qt Test runs this slot before the others and skips them if it fails, so the shared server is
    // known to be running in the tests below.
    void initTestCase()
    {
        m_site.setQuiet(true);
        QVERIFY(m_site.start());
        QVERIFY(m_site.isRunning());
        QVERIFY(m_site.port() != 0);
        QCOMPARE(m_site.origin(), u"http://127.0.0.1:%1"_s.arg(m_site.port()));
        QCOMPARE(m_site.url(u"/wd/"_s), QUrl(m_site.origin() + u"/wd/"_s));
    }

    // An empty content type or marker switches that check off in pages(). The POST row answered
    // with 405 uses both, leaving the status as its one check.
    void pages_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        // Found in the body, or in Location for a redirect.
        QTest::addColumn<QByteArray>("marker");

        const QByteArray html = "text/html; charset=utf-8";
        QTest::newRow("lobby")
                << "GET"_ba << u"/wd/"_s << 200 << html << "<title>Quelvard 游戏大厅</title>"_ba;
        QTest::newRow("lobby starts the game through the marked address")
                << "GET"_ba << u"/wd/"_s << 200 << html << "'client://loadgame|'"_ba;
        QTest::newRow("official site")
                << "GET"_ba << u"/"_s << 200 << html << "<title>Quelvard 官方网站</title>"_ba;
        QTest::newRow("official site with another query")
                << "GET"_ba << u"/?from=launcher"_s << 200 << html
                << "<title>Quelvard 官方网站</title>"_ba;
        // The path alone cannot choose the page: "/" and "/?from=launcher" lead to the official
        // site, while "/?game_id=15" leads to the recharge page.
        QTest::newRow("recharge shares the root path")
                << "GET"_ba << u"/?game_id=15"_s << 200 << html
                << "<title>Quelvard 充值中心</title>"_ba;
        QTest::newRow("customer service")
                << "GET"_ba << u"/kefu.html"_s << 200 << html << "<title>Quelvard 客服中心</title>"_ba;
        QTest::newRow("forum")
                << "GET"_ba << u"/forumdisplay.php?fid=91"_s << 200 << html
                << "<title>Quelvard 综合讨论区 - 玩家论坛</title>"_ba;
        QTest::newRow("game with server and player")
                << "GET"_ba << u"/game/?server=2&name=%E5%BC%A0%E4%B8%89"_s << 200 << html
                << "<title>Quelvard · 星落宝库</title>"_ba;
        QTest::newRow("game without a query")
                << "GET"_ba << u"/game/"_s << 200 << html << "<canvas id=\"game\""_ba;
        QTest::newRow("game sprites")
                << "GET"_ba << u"/game/sprites.svg"_s << 200 << "image/svg+xml"_ba << "<svg"_ba;
        QTest::newRow("shared stylesheet")
                << "GET"_ba << u"/assets/site.css"_s << 200 << "text/css; charset=utf-8"_ba
                << ".topbar"_ba;
        // The client does not follow redirects unless told to, so the 301 itself is seen and the
        // marker is looked for in Location.
        QTest::newRow("lobby without its slash redirects")
                << "GET"_ba << u"/wd"_s << 301 << QByteArray() << "/wd/"_ba;
        // The headers match those of a GET, but there is no body, so the marker stays empty.
        QTest::newRow("HEAD of the lobby")
                << "HEAD"_ba << u"/wd/"_s << 200 << html << QByteArray();
        QTest::newRow("unknown page")
                << "GET"_ba << u"/nope.html"_s << 404 << html << "<title>页面不存在</title>"_ba;
        QTest::newRow("unknown page under the lobby")
                << "GET"_ba << u"/wd/missing.html"_s << 404 << html << "页面不存在"_ba;
        QTest::newRow("unknown game asset")
                << "GET"_ba << u"/game/missing.png"_s << 404 << html << "页面不存在"_ba;
        // Pages match by their whole path: a match on the beginning alone would answer this one
        // with 200.
        QTest::newRow("page name followed by more path")
                << "GET"_ba << u"/kefu.html/more"_s << 404 << html << "页面不存在"_ba;
        QTest::newRow("POST to a page")
                << "POST"_ba << u"/wd/"_s << 405 << QByteArray() << QByteArray();
        // An unknown page is reported before a wrong method: this is 404, while the POST to /wd/
        // above is 405.
        QTest::newRow("POST to an unknown page")
                << "POST"_ba << u"/nope.html"_s << 404 << html << "页面不存在"_ba;
    }

    void pages()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, marker);

        auto client = clientFor(m_site);
        const auto result = send(*client, method, target);
        QVERIFY2(result, "no answer");
        QCOMPARE(result->status, status);
        if (!contentType.isEmpty())
            QCOMPARE(header(result, "Content-Type"), contentType);

        // Integer division groups the statuses: 301 / 100 is 3 and reads Location, while 200 and
        // 404 give 2 and 4 and read the body.
        const QByteArray seen = status / 100 == 3 ? header(result, "Location") : body(result);
        if (!marker.isEmpty())
            QVERIFY2(seen.contains(marker), seen.left(300).constData());

        // The method is asked as well because a HEAD answer has an HTML type but no body to start
        // with a doctype. Error pages are included.
        if (method == "GET" && contentType.startsWith("text/html")) {
            QVERIFY2(body(result).startsWith("<!DOCTYPE html>"), "not in standards mode");
        }
        // Offline, and reachable under any host name.
        if (contentType.startsWith("text/")) {
            // The sprites are image/svg+xml and so fall outside this block; an SVG names its
            // namespace with an http address, which would fail here.
            QVERIFY(!body(result).contains("http://"));
            QVERIFY(!body(result).contains("https://"));
            QVERIFY(!body(result).contains("127.0.0.1"));
        }
    }

    void gameSetsPersistentLoginCookie_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("requestCookie");
        QTest::addColumn<QByteArray>("value");

        // base64url of the UTF-8 name, which the pages decode.
        QTest::newRow("name from the lobby")
                << u"/game/?server=2&name=%E5%BC%A0%E4%B8%89"_s << QByteArray() << "5byg5LiJ"_ba;
        // The login is the second cookie in the header, so the server has to split at the
        // semicolon and pass over the space to find it.
        QTest::newRow("remembered player when no name is given")
                << u"/game/?server=3"_s << "theme=dark; qv_player=QWxpY2U"_ba << "QWxpY2U"_ba;
        // The name in the address outranks the cookie. "Bob" is three bytes, which make the four
        // characters Qm9i with no padding.
        QTest::newRow("a new name replaces the remembered one")
                << u"/game/?server=1&name=Bob"_s << "qv_player=QWxpY2U"_ba << "Qm9i"_ba;
        // An empty name counts as no name, so the order is a non-empty name, then the remembered
        // cookie, then the guest.
        QTest::newRow("an empty name keeps the remembered one")
                << u"/game/?server=1&name="_s << "qv_player=QWxpY2U"_ba << "QWxpY2U"_ba;
        // A plain search for "qv_player=" would also hit the end of this cookie's name. The
        // expected value is the one from the guest row.
        QTest::newRow("another cookie ending in the name is not it")
                << u"/game/"_s << "old_qv_player=QWxpY2U"_ba << "5ri45a6i"_ba;
        // %0D%0A is an escaped line break: decoded into the answer, it would start a header line
        // of its own. The value holds characters outside the base64url alphabet, so the guest's
        // value is expected in its place.
        QTest::newRow("malformed remembered value is not echoed")
                << u"/game/"_s << "qv_player=%0D%0AX-Injected:%201"_ba << "5ri45a6i"_ba;
        QTest::newRow("guest without name or cookie")
                << u"/game/"_s << QByteArray() << "5ri45a6i"_ba;
    }

    void gameSetsPersistentLoginCookie()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, requestCookie);
        QFETCH(QByteArray, value);

        httplib::Headers headers;
        // An empty column means a request with no Cookie header at all, not one with an empty
        // header.
        if (!requestCookie.isEmpty())
            headers.emplace("Cookie", requestCookie.toStdString());
        auto client = clientFor(m_site);
        const auto result = client->Get(target.toStdString(), headers);
        QVERIFY(result);
        QCOMPARE(result->status, 200);
        // header() reads one value, so a second Set-Cookie would escape the checks below without
        // this count.
        QCOMPARE(result->get_header_value_count("Set-Cookie"), size_t(1));
        QVERIFY(!result->has_header("X-Injected"));

        const QList<QByteArray> parts = header(result, "Set-Cookie").split(';');
        QCOMPARE(parts.constFirst(), "qv_player=" + value);
        QList<QByteArray> attributes;
        // The first part is the name with its value, so the attributes start at index 1. Trimming
        // removes the space that follows each semicolon.
        for (qsizetype i = 1; i < parts.size(); ++i)
            attributes.append(parts.at(i).trimmed());
        // Without Path=/ a browser would limit the cookie to addresses under /game, and the lobby
        // would not receive it.
        QVERIFY2(attributes.contains("Path=/"), header(result, "Set-Cookie").constData());

        const auto maxAge = std::find_if(attributes.cbegin(), attributes.cend(),
                                         [](const QByteArray &a) { return a.startsWith("Max-Age="); });
        QVERIFY2(maxAge != attributes.cend(), "a session cookie would not survive a restart");
        bool ok = false;
        // "Max-Age=" is eight characters long, so mid(8) leaves the number: "Max-Age=86400" gives
        // 86400, just enough for the day demanded below.
        const int seconds = maxAge->mid(8).toInt(&ok);
        QVERIFY(ok);
        QVERIFY(seconds >= 24 * 3600);
    }

    // An empty cookie column demands that no Set-Cookie header is sent, so a refused login leaves
    // a remembered player as it was.
    void lobbyLogin_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("cookie");

        QTest::newRow("a name logs in and is remembered")
                << "POST"_ba << "name=%E5%BC%A0%E4%B8%89"_ba << 204 << "qv_player=5byg5LiJ"_ba;
        QTest::newRow("an empty name is refused") << "POST"_ba << "name="_ba << 400 << QByteArray();
        QTest::newRow("no name is refused") << "POST"_ba << "remember=1"_ba << 400 << QByteArray();
        QTest::newRow("GET does not log in") << "GET"_ba << QByteArray() << 405 << QByteArray();
    }

    void lobbyLogin()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, form);
        QFETCH(int, status);
        QFETCH(QByteArray, cookie);

        auto client = clientFor(m_site);
        // The form type tells the server to read the body as fields. send() would post an empty
        // text body, so it cannot be used here.
        const auto result = method == "POST"
                ? client->Post("/wd/login", form.toStdString(), "application/x-www-form-urlencoded")
                : client->Get("/wd/login");
        QVERIFY(result);
        QCOMPARE(result->status, status);
        if (cookie.isEmpty()) {
            QVERIFY(!result->has_header("Set-Cookie"));
            return;
        }
        const QByteArray setCookie = header(result, "Set-Cookie");
        QCOMPARE(setCookie.split(';').constFirst(), cookie);
        QVERIFY2(setCookie.contains("Max-Age="), "a session cookie would not survive a restart");
    }

    void onlyTheGameAssetIsCachedForAYear()
    {
        auto client = clientFor(m_site);
        const auto page = client->Get("/game/?server=2");
        QVERIFY(page);
        // Ties the test to the asset the page really loads. If the game moved to another file, the
        // cache check below would go on passing for one that is no longer used.
        QVERIFY2(body(page).contains("'/game/sprites.svg'"), "the game no longer loads its asset");
        // 31536000 is 365 * 24 * 3600 seconds. A page kept that long would not reach the server
        // again, and so would neither renew the login cookie nor be counted.
        QVERIFY(!header(page, "Cache-Control").contains("max-age=31536000"));

        const auto asset = client->Get("/game/sprites.svg");
        QVERIFY(asset);
        QCOMPARE(asset->status, 200);
        QVERIFY2(header(asset, "Cache-Control").contains("max-age=31536000"),
                 header(asset, "Cache-Control").constData());
        // A login cookie belongs to the page's answer; the long-lived picture must not carry one.
        QVERIFY(!asset->has_header("Set-Cookie"));
    }

    void requestCount_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("count");

        // An empty method adds up the methods: 2 GET, 1 HEAD and 1 POST make 4.
        QTest::newRow("all methods of one page") << u"/wd/"_s << QByteArray() << 4;
        QTest::newRow("GET only") << u"/wd/"_s << "GET"_ba << 2;
        QTest::newRow("HEAD only") << u"/wd/"_s << "HEAD"_ba << 1;
        QTest::newRow("refused POST still counted") << u"/wd/"_s << "POST"_ba << 1;
        QTest::newRow("method never used") << u"/wd/"_s << "PUT"_ba << 0;
        QTest::newRow("query tells recharge from home") << u"/?game_id=15"_s << QByteArray() << 1;
        QTest::newRow("home") << u"/"_s << QByteArray() << 1;
        QTest::newRow("target as sent, percent-encoded")
                << u"/game/?server=2&name=%E5%BC%A0%E4%B8%89"_s << QByteArray() << 1;
        // The key is the whole target as sent. The traffic asked for /game/ with a query, so the
        // bare path stays at 0.
        QTest::newRow("path without the query it was sent with") << u"/game/"_s << QByteArray() << 0;
        QTest::newRow("unknown page counted") << u"/nope.html"_s << "GET"_ba << 1;
        QTest::newRow("never requested") << u"/kefu.html"_s << QByteArray() << 0;
        QTest::newRow("own endpoint not counted") << u"/_demo/requests"_s << QByteArray() << 0;
    }

    void requestCount()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, method);
        QFETCH(int, count);

        // A new server for each row starts with empty counts, so the fixed traffic gives the same
        // numbers whichever rows ran before.
        DemoOperator server;
        server.setQuiet(true);
        QVERIFY(server.start());
        sendCountedTraffic(server);
        // A failed QVERIFY inside sendCountedTraffic() returns from that helper alone. Without
        // this check the test would go on and compare counts of incomplete traffic.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(server.requestCount(target, method), count);
    }

    void cookieHeaders_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QList<QByteArray>>("expected");

        // The test sends a GET without a cookie, a GET with two cookies and a HEAD without. The
        // middle header is kept whole, and the HEAD has its own empty entry.
        QTest::newRow("one entry per request, oldest first, empty without a cookie")
                << u"/wd/"_s << QList<QByteArray>{""_ba, "qv_player=YQ; other=1"_ba, ""_ba};
        QTest::newRow("kept per target as sent") << u"/game/?server=1"_s
                                                 << QList<QByteArray>{"qv_player=Yg"_ba};
        QTest::newRow("a target never requested") << u"/kefu.html"_s << QList<QByteArray>{};
        // The request to this address does carry a cookie, so the empty list shows that the server
        // leaves its own endpoints out.
        QTest::newRow("own endpoint not kept") << u"/_demo/requests"_s << QList<QByteArray>{};
    }

    void cookieHeaders()
    {
        QFETCH(QString, target);
        QFETCH(QList<QByteArray>, expected);

        DemoOperator server;
        server.setQuiet(true);
        QVERIFY(server.start());
        auto client = clientFor(server);
        QVERIFY(client->Get("/wd/"));
        QVERIFY(client->Get("/wd/", {{"Cookie", "qv_player=YQ; other=1"}}));
        QVERIFY(client->Head("/wd/"));
        QVERIFY(client->Get("/game/?server=1", {{"Cookie", "qv_player=Yg"}}));
        QVERIFY(client->Get("/_demo/requests", {{"Cookie", "qv_player=Yw"}}));
        // The lists are compared in order, so both the content and the sequence of the requests
        // count.
        QCOMPARE(server.cookieHeaders(target), expected);

        // Listed by the server's own endpoint, which can forget them alone.
        const auto listed = client->Get("/_demo/cookies");
        QVERIFY(listed);
        QCOMPARE(listed->status, 200);
        const QJsonObject all = QJsonDocument::fromJson(body(listed)).object();
        // A target that was not asked for is missing from the JSON; its value then converts to an
        // empty array of size 0, as expected. The size is checked first so that the loop stays
        // within both lists.
        QCOMPARE(all.value(target).toArray().size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(all.value(target).toArray().at(i).toString().toUtf8(), expected.at(i));
        QVERIFY(client->Delete("/_demo/cookies"));
        QVERIFY(server.cookieHeaders(target).isEmpty());
        // Deleting the cookie list leaves the counts alone: two GETs and one HEAD to /wd/ still
        // make 3.
        QCOMPARE(server.requestCount(u"/wd/"_s), 3);

        // Forgotten with the counts, also through the server's own endpoint.
        QVERIFY(client->Get("/wd/", {{"Cookie", "c=1"}}));
        server.resetRequestCounts();
        QVERIFY(server.cookieHeaders(target).isEmpty());
        // Puts an entry back after the first reset, so that the endpoint's own reset has something
        // to forget.
        QVERIFY(client->Get("/wd/", {{"Cookie", "c=1"}}));
        QVERIFY(client->Delete("/_demo/requests"));
        QVERIFY(server.cookieHeaders(u"/wd/"_s).isEmpty());
    }

    void countsEndpoint()
    {
        DemoOperator server;
        server.setQuiet(true);
        QVERIFY(server.start());
        auto client = clientFor(server);
        QVERIFY(client->Get("/wd/"));
        QVERIFY(client->Get("/wd/"));
        QVERIFY(client->Head("/game/sprites.svg"));
        QVERIFY(client->Get("/nope.html"));

        const auto counts = client->Get("/_demo/requests");
        QVERIFY(counts);
        QCOMPARE(counts->status, 200);
        QCOMPARE(header(counts, "Content-Type"), "application/json"_ba);
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(body(counts), &error);
        // Broken text would give a null document whose object is empty. The error check names that
        // cause before the contents are compared.
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject expected {
            { u"GET /wd/"_s, 2 },
            { u"HEAD /game/sprites.svg"_s, 1 },
            { u"GET /nope.html"_s, 1 },
        };
        // The whole object is compared, so an extra key fails too, for instance one for the
        // request that fetched these counts.
        QCOMPARE(json.object(), expected);

        const auto reset = client->Delete("/_demo/requests");
        QVERIFY(reset);
        QCOMPARE(reset->status, 204);
        QCOMPARE(server.requestCount(u"/wd/"_s), 0);
        const auto after = client->Get("/_demo/requests");
        QVERIFY(after);
        // Empty even though a DELETE and a GET to this endpoint came since: neither is counted.
        QCOMPARE(QJsonDocument::fromJson(body(after)).object(), QJsonObject());

        const auto unknown = client->Get("/_demo/other");
        QVERIFY(unknown);
        QCOMPARE(unknown->status, 404);
    }

    void downloads_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<qsizetype>("size");

        const auto patch = QString::fromLatin1(DemoOperator::PatchPath);
        const auto slow = QString::fromLatin1(DemoOperator::SlowPath);
        QTest::newRow("patch: an attachment with the known body")
            << "GET"_ba << patch << 200 << "attachment; filename=\"quelvard-patch.bin\""_ba
            << DemoOperator::PatchSize;
        QTest::newRow("patch with a query")
            << "GET"_ba << patch + u"?v=3"_s << 200 << "attachment; filename=\"quelvard-patch.bin\""_ba
            << DemoOperator::PatchSize;
        // The client's read timeout limits the wait for the next data and not the whole transfer,
        // so a slow body may take longer than five seconds in total.
        QTest::newRow("slow installer: all of it, in the end")
            << "GET"_ba << slow << 200 << "attachment; filename=\"quelvard-installer-slow.bin\""_ba
            << DemoOperator::SlowSize;
        // Column types must match exactly, hence qsizetype(0) and not a plain 0, which would be an
        // int. The size is not looked at in a row that expects an error.
        QTest::newRow("POST to a download") << "POST"_ba << patch << 405 << QByteArray() << qsizetype(0);
        QTest::newRow("unknown download")
            << "GET"_ba << u"/download/other.bin"_s << 404 << QByteArray() << qsizetype(0);
    }

    void downloads()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(QByteArray, disposition);
        QFETCH(qsizetype, size);

        auto client = clientFor(m_site);
        const auto result = send(*client, method, target);
        QVERIFY2(result, "no answer");
        QCOMPARE(result->status, status);
        // An error answer has no attachment headers to compare, so such a row ends with its
        // status.
        if (status != 200)
            return;
        QCOMPARE(header(result, "Content-Disposition"), disposition);
        QCOMPARE(header(result, "Content-Type"), "application/octet-stream"_ba);
        // The length is announced for the slow download as well, so a client can show progress
        // from its first piece.
        QCOMPARE(header(result, "Content-Length"), QByteArray::number(size));
        QCOMPARE(body(result), DemoOperator::downloadBody(size));
    }

    void downloadBodyShowsPiecesOutOfPlace()
    {
        const QByteArray body = DemoOperator::downloadBody(DemoOperator::SlowSize);
        QCOMPARE(body.size(), DemoOperator::SlowSize);
        // Any two of the slow route's pieces differ, and so do their halves.
        const qsizetype piece = DemoOperator::SlowSize / 32;
        // A set drops duplicates, so two equal slices would leave it smaller than the number of
        // slices. With an evenly divided body that number is 32 for whole pieces and 64 for
        // halves.
        for (qsizetype length : {piece, piece / 2}) {
            QSet<QByteArray> pieces;
            for (qsizetype offset = 0; offset < body.size(); offset += length)
                pieces.insert(body.mid(offset, length));
            QCOMPARE(pieces.size(), body.size() / length);
        }
        // A shorter body is the start of a longer one.
        QCOMPARE(DemoOperator::downloadBody(DemoOperator::PatchSize), body.left(DemoOperator::PatchSize));
    }

    void tlsSiteWithACertificateNobodyVouchesFor()
    {
        DemoOperator server;
        server.setQuiet(true);
        QVERIFY(server.startTls());
        QCOMPARE(server.origin(), u"https://127.0.0.1:%1"_s.arg(server.port()));

        // This client checks the certificate and must give up during the handshake. The request is
        // then not sent, which is why the count stays at 0.
        httplib::SSLClient checking("127.0.0.1", server.port());
        checking.enable_server_certificate_verification(true);
        checking.set_connection_timeout(5);
        const auto refused = checking.Get("/wd/");
        QVERIFY(!refused);
        QCOMPARE(refused.error(), httplib::Error::SSLServerVerification);
        QCOMPARE(server.requestCount(u"/wd/"_s), 0);

        httplib::SSLClient trusting("127.0.0.1", server.port());
        // With the check off, the same server answers, so the refusal above was due to the
        // certificate and not to a dead server. The count of 1 belongs to this request alone.
        trusting.enable_server_certificate_verification(false);
        trusting.set_connection_timeout(5);
        const auto served = trusting.Get("/wd/");
        QVERIFY(served);
        QCOMPARE(served->status, 200);
        QVERIFY(body(served).contains("<title>Quelvard 游戏大厅</title>"));
        QCOMPARE(server.requestCount(u"/wd/"_s), 1);

        // Once stopped, the same object serves plain http again.
        server.stop();
        // The stop before this is required: start() on a running server returns false, as
        // twoServersAtOnce() checks.
        QVERIFY(server.start());
        QCOMPARE(server.origin(), u"http://127.0.0.1:%1"_s.arg(server.port()));
    }

    void autoEnterMode_data()
    {
        QTest::addColumn<bool>("autoEnter");
        QTest::addColumn<QString>("target");
        // In the page before its closing body tag, or absent when empty.
        QTest::addColumn<QByteArray>("marker");

        QTest::newRow("lobby as usual") << false << u"/wd/"_s << QByteArray();
        QTest::newRow("game as usual") << false << u"/game/?server=3"_s << QByteArray();
        // The markers are pieces of script source. Nothing runs the script here, so the test shows
        // that the code is in the page and not that it works in a browser.
        QTest::newRow("self-entering lobby through the marked address")
                << true << u"/wd/"_s << "direct ? game : 'client://loadgame|' + game"_ba;
        QTest::newRow("self-entering lobby for a plain browser")
                << true << u"/wd/?enter=direct"_s << "location.href = direct ? game"_ba;
        QTest::newRow("self-entering lobby reports its timing")
                << true << u"/wd/"_s << "page: 'lobby'"_ba;
        QTest::newRow("game reports its timing")
                << true << u"/game/?server=3&name=bench"_s << "page: 'game'"_ba;
        QTest::newRow("game counts its timer's ticks while hidden")
                << true << u"/game/?server=3&name=bench"_s << "page: 'game-hidden'"_ba;
        QTest::newRow("other pages unchanged") << true << u"/kefu.html"_s << QByteArray();
    }

    void autoEnterMode()
    {
        QFETCH(bool, autoEnter);
        QFETCH(QString, target);
        QFETCH(QByteArray, marker);

        DemoOperator server;
        server.setQuiet(true);
        // Set before start(), so the mode is in force from the first request.
        server.setAutoEnter(autoEnter);
        QCOMPARE(server.autoEnters(), autoEnter);
        QVERIFY(server.start());
        // The client is a temporary that lives until the end of this statement; the result is a
        // value of its own and can be read afterwards.
        const auto result = clientFor(server)->Get(target.toStdString());
        QVERIFY(result);
        QCOMPARE(result->status, 200);
        const QByteArray page = body(result);
        // Searches from the end, so that a "</body>" inside a script's text is not taken for the
        // page's own.
        const qsizetype end = page.lastIndexOf("</body>");
        QVERIFY2(end > 0, "the page lost its end");
        if (marker.isEmpty()) {
            // The self-entering reports all name their page.
            QVERIFY(!page.contains("page: '"));
            return;
        }
        // After the page's own script, so the page is set up when it runs.
        const qsizetype at = page.indexOf(marker);
        // A missing marker gives -1, which cannot be greater than the script's position, so the
        // check fails for it too. The message shows the page's last 600 bytes, the part where the
        // added script belongs.
        QVERIFY2(at > page.indexOf("</script>") && at < end, page.right(600).constData());
        QVERIFY(page.contains("navigator.sendBeacon('/_demo/beacon'"));
    }

    void gameFolder_data()
    {
        QTest::addColumn<bool>("autoEnter");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        // In the body; empty for none.
        QTest::addColumn<QByteArray>("content");

        QTest::newRow("index with the bench's script")
                << true << "GET"_ba << u"/game/?server=3&name=bench"_s << 200
                << "text/html; charset=utf-8"_ba << "page: 'game-hidden'"_ba;
        // The canvas is directly followed by the closing body tag in the expected text, so a
        // script added between the two would fail the row.
        QTest::newRow("index as it is outside the self-entering mode")
                << false << "GET"_ba << u"/game/?server=3"_s << 200 << "text/html; charset=utf-8"_ba
                << "<canvas id=\"folder\"></canvas></body>"_ba;
        QTest::newRow("engine script") << true << "GET"_ba << u"/game/engine.min.js"_s << 200
                                       << "text/javascript; charset=utf-8"_ba << "window.engine = 1;"_ba;
        QTest::newRow("file in a subfolder") << true << "GET"_ba << u"/game/lib/sprites.json"_s << 200
                                             << "application/json"_ba << "{\"n\":1500}"_ba;
        // The folder replaces the built-in game as a whole: a file it lacks is 404 and is not
        // taken from the built-in game.
        QTest::newRow("the built-in game's picture is not there")
                << true << "GET"_ba << u"/game/sprites.svg"_s << 404 << QByteArray() << QByteArray();
        // A folder gets neither a listing nor a redirect.
        QTest::newRow("a subfolder itself") << true << "GET"_ba << u"/game/lib"_s << 404 << QByteArray()
                                            << QByteArray();
        QTest::newRow("a hidden file") << true << "GET"_ba << u"/game/.secret"_s << 404 << QByteArray()
                                       << QByteArray();
        // %2e%2e decodes to "..". The file outside.txt does exist beside the game folder, so the
        // 404 comes from the refusal and not from a missing file.
        QTest::newRow("a way out of the folder, escaped")
                << true << "GET"_ba << u"/game/%2e%2e/outside.txt"_s << 404 << QByteArray() << QByteArray();
        // With "/game/" taken off, "/outside.txt" is left, which reads as an absolute path when
        // joined to a folder carelessly.
        QTest::newRow("a way out of the folder, doubled slash")
                << true << "GET"_ba << u"/game//outside.txt"_s << 404 << QByteArray() << QByteArray();
        QTest::newRow("POST") << true << "POST"_ba << u"/game/"_s << 405 << QByteArray() << QByteArray();
        QTest::newRow("the lobby stays the operator's")
                << true << "GET"_ba << u"/wd/"_s << 200 << "text/html; charset=utf-8"_ba
                << "<title>Quelvard 游戏大厅</title>"_ba;
    }

    void gameFolder()
    {
        QFETCH(bool, autoEnter);
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, content);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Returns false when the file cannot be opened or is written short, so the test stops
        // there and not at a confusing answer later. The file is closed as the lambda returns,
        // before the server reads it.
        const auto write = [&dir](const QString &name, const QByteArray &text) {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        QVERIFY(QDir(dir.path()).mkpath(u"game/lib"_s));
        QVERIFY(write(u"game/index.html"_s, "<html><body><canvas id=\"folder\"></canvas></body></html>"_ba));
        QVERIFY(write(u"game/engine.min.js"_s, "window.engine = 1;"_ba));
        QVERIFY(write(u"game/lib/sprites.json"_s, "{\"n\":1500}"_ba));
        // This text and the next are distinctive, so they can be recognised in an answer whatever
        // its status is.
        QVERIFY(write(u"game/.secret"_s, "hidden file 5150"_ba));
        QVERIFY(write(u"outside.txt"_s, "outside file 7743"_ba));

        DemoOperator server;
        server.setQuiet(true);
        server.setAutoEnter(autoEnter);
        server.setGameFolder(dir.filePath(u"game"_s));
        QVERIFY(server.start());
        const auto result = send(*clientFor(server), method, target);
        QVERIFY(result);
        QCOMPARE(result->status, status);
        const QByteArray page = body(result);
        // Stands before the return for errors, so the body of a 404 is searched too.
        QVERIFY(!page.contains("outside file 7743") && !page.contains("hidden file 5150"));
        if (status != 200)
            return;
        QCOMPARE(header(result, "Content-Type"), contentType);
        QVERIFY2(page.contains(content), page.left(300).constData());
        // The folder's game keeps the player's login as the built-in one does.
        QCOMPARE(header(result, "Set-Cookie").startsWith("qv_player="), target.startsWith(u"/game/?"_s));
    }

    void beacon_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("status");

        QTest::newRow("JSON object kept")
                << "POST"_ba << "{\"page\":\"lobby\",\"requested\":1700000000123.5}"_ba << 204;
        QTest::newRow("not JSON") << "POST"_ba << "page=lobby"_ba << 400;
        QTest::newRow("JSON but not an object") << "POST"_ba << "[1,2]"_ba << 400;
        // The text is a valid JSON object with 70 * 1024 = 71680 bytes of padding, so its size is
        // the one reason left to refuse it.
        QTest::newRow("too large")
                << "POST"_ba << "{\"pad\":\""_ba + QByteArray(70 * 1024, 'x') + "\"}"_ba << 400;
        QTest::newRow("GET is no beacon") << "GET"_ba << QByteArray() << 405;
    }

    void beacon()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, payload);
        QFETCH(int, status);

        DemoOperator server;
        server.setQuiet(true);
        QVERIFY(server.start());
        auto client = clientFor(server);
        // The operator's clock: QDateTime's may read a coarser one, which can
        // lag a few milliseconds behind it.
        const auto now = [] {
            return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count());
        };
        // Taken before the request and compared with a second reading after it, so the server's
        // time stamp must lie between the two.
        const qint64 before = now();
        // What sendBeacon sends for a string.
        const auto result = method == "POST"
                ? client->Post("/_demo/beacon", payload.toStdString(), "text/plain;charset=UTF-8")
                : client->Get("/_demo/beacon");
        QVERIFY(result);
        QCOMPARE(result->status, status);

        const auto list = client->Get("/_demo/beacons");
        QVERIFY(list);
        QCOMPARE(list->status, 200);
        QCOMPARE(header(list, "Content-Type"), "application/json"_ba);
        const QJsonArray beacons = QJsonDocument::fromJson(body(list)).array();
        // A beacon answered with 204 is kept and one answered otherwise is not, so the list holds
        // one entry or none.
        QCOMPARE(beacons.size(), status == 204 ? 1 : 0);
        QCOMPARE(server.beacons().size(), beacons.size());
        // Reporting a beacon must not show up in the counts, which are there for the site's own
        // pages.
        QCOMPARE(server.requestCount(u"/_demo/beacon"_s), 0);
        if (beacons.isEmpty())
            return;
        const QJsonObject entry = beacons.first().toObject();
        // The list holds the beacon as a nested object and not as a string of JSON, so it is
        // compared after parsing the payload too.
        QCOMPARE(entry.value(u"body"_s).toObject(), QJsonDocument::fromJson(payload).object());
        // JSON numbers are read as double. Milliseconds since 1970 are far below 2^53, so the
        // conversion back to an integer loses nothing.
        const qint64 received = qint64(entry.value(u"received"_s).toDouble());
        QVERIFY2(received >= before && received <= now(),
                 qPrintable(u"received %1, asked between %2 and now"_s.arg(received).arg(before)));
    }

    void beaconsKeptInOrderAndCleared()
    {
        DemoOperator server;
        server.setQuiet(true);
        QVERIFY(server.start());
        auto client = clientFor(server);
        // Sends two more than the server keeps, numbered from 0. With a limit of 3 that would be 0
        // to 4, leaving 2, 3 and 4: the oldest go first, the first one kept is 2 and the last is
        // the limit plus 1.
        for (int i = 0; i < DemoOperator::MaxBeacons + 2; ++i)
            QVERIFY(client->Post("/_demo/beacon", "{\"n\":" + std::to_string(i) + '}', "text/plain"));

        const auto list = client->Get("/_demo/beacons");
        QVERIFY(list);
        const QJsonArray beacons = QJsonDocument::fromJson(body(list)).array();
        QCOMPARE(beacons.size(), DemoOperator::MaxBeacons);
        QCOMPARE(beacons.first().toObject().value(u"body"_s).toObject().value(u"n"_s).toInt(), 2);
        QCOMPARE(beacons.last().toObject().value(u"body"_s).toObject().value(u"n"_s).toInt(),
                 DemoOperator::MaxBeacons + 1);

        const auto cleared = client->Delete("/_demo/beacons");
        QVERIFY(cleared);
        QCOMPARE(cleared->status, 204);
        QVERIFY(server.beacons().isEmpty());
        // Shows that the server still takes beacons after being cleared, and gives clearBeacons()
        // something to remove.
        QVERIFY(client->Post("/_demo/beacon", "{\"n\":0}", "text/plain"));
        QCOMPARE(server.beacons().size(), 1);
        server.clearBeacons();
        const auto after = client->Get("/_demo/beacons");
        QVERIFY(after);
        // An empty list is still a JSON array and not null or an empty body, so a reader can parse
        // it the same way.
        QCOMPARE(body(after), "[]"_ba);
    }

    void fixturePages()
    {
        DemoOperator server;
        server.setQuiet(true);
        QVERIFY(server.start());
        const QByteArray frame = "<!DOCTYPE html><title>frame</title><p>fixture</p>";
        // The query belongs to the page's key: the same path without it is 404 further down. Pages
        // can be added while the server runs.
        server.addPage(u"/frame.html?from=lobby"_s, "text/html; charset=utf-8", frame,
                       { { "X-Fixture", "frame" } });
        // This address has a built-in page. The added one hides it until removePage() brings the
        // built-in one back.
        server.addPage(u"/kefu.html"_s, "text/plain", "replaced");
        auto client = clientFor(server);

        // The same server reached as another host, as a frame from "localhost" would be.
        const std::string otherHost = "localhost:" + std::to_string(server.port());
        const auto asLocalhost = client->Get("/frame.html?from=lobby", { { "Host", otherHost } });
        QVERIFY(asLocalhost);
        QCOMPARE(asLocalhost->status, 200);
        QCOMPARE(body(asLocalhost), frame);
        QCOMPARE(header(asLocalhost, "Content-Type"), "text/html; charset=utf-8"_ba);
        QCOMPARE(header(asLocalhost, "X-Fixture"), "frame"_ba);

        // Added pages answer a POST with 200, while built-in pages refuse it with 405.
        const auto posted = client->Post("/frame.html?from=lobby", "a=1", "text/plain");
        QVERIFY(posted);
        QCOMPARE(posted->status, 200);
        QCOMPARE(server.requestCount(u"/frame.html?from=lobby"_s, "POST"), 1);

        const auto withoutQuery = client->Get("/frame.html");
        QVERIFY(withoutQuery);
        QCOMPARE(withoutQuery->status, 404);

        const auto replaced = client->Get("/kefu.html");
        QVERIFY(replaced);
        QCOMPARE(body(replaced), "replaced"_ba);

        server.removePage(u"/kefu.html"_s);
        const auto restored = client->Get("/kefu.html");
        QVERIFY(restored);
        QVERIFY(body(restored).contains("<title>Quelvard 客服中心</title>"));
    }

    // A held answer waits, already counted, while the rest of the site
    // answers; a release lets it go, and a stop ends one still held.
    void heldAnswersWaitForRelease()
    {
        DemoOperator server;
        server.setQuiet(true);
        QVERIFY(server.start());
        server.holdAnswers(QString::fromLatin1(DemoOperator::PatchPath));
        // The hold is set on the bare path and still catches this target with a query. The count,
        // in contrast, is kept under the full target.
        const QString held = QString::fromLatin1(DemoOperator::PatchPath) + u"?n=1"_s;
        // 0 means no answer yet, -1 a failed request, and other values are the HTTP status. It is
        // atomic because the waiting thread writes it while the test reads it.
        std::atomic<int> status { 0 };
        std::thread waiting([&] {
            auto client = clientFor(server);
            // The usual five seconds could end the request while it is being held, and the test
            // would then see -1.
            client->set_read_timeout(60);
            const auto result = client->Get(held.toStdString());
            status = result ? result->status : -1;
        });
        // Runs on an early return as well, where destroying a thread that is not joined would end
        // the whole program. The release comes first, since join() would otherwise wait for an
        // answer that is still held.
        const auto join = qScopeGuard([&] { server.releaseAnswers(); waiting.join(); });
        // Waits until the request has reached the server. Without it, the status of 0 below could
        // mean that the request had not been sent yet.
        QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(held), 1, Deadline::Process);
        // Sent while the other answer is held, so one waiting request must not block the rest.
        const auto other = clientFor(server)->Get("/wd/");
        QVERIFY(other);
        QCOMPARE(other->status, 200);
        QCOMPARE(status.load(), 0);
        server.releaseAnswers();
        QTRY_COMPARE_WITH_TIMEOUT(status.load(), 200, Deadline::Process);

        // stop() waits for the server's threads: were the held answer left
        // waiting, it would not return and the test would run out of time.
        server.holdAnswers(QString::fromLatin1(DemoOperator::SlowPath));
        std::thread stopped([&] {
            auto client = clientFor(server);
            client->set_read_timeout(60);
            client->Get(DemoOperator::SlowPath);
        });
        // The stop has to meet a request that is already waiting; one that arrived later would
        // find no server and prove nothing.
        QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(QString::fromLatin1(DemoOperator::SlowPath)), 1,
                                  Deadline::Process);
        server.stop();
        stopped.join();
    }

    void twoServersAtOnce()
    {
        // The first server's port is held by a socket of the test's own
        // through the stop and the start again, so that nothing else can
        // take it in between.
        const HeldPort held(true);
        QVERIFY(held.port() != 0);
        DemoOperator first;
        DemoOperator second;
        first.setQuiet(true);
        second.setQuiet(true);
        QVERIFY(first.start(held.port()));
        QVERIFY(second.start());
        QVERIFY(first.port() != second.port());
        // A second start() on a running server is refused and leaves it serving, as the requests
        // below show.
        QVERIFY2(!first.start(), "started twice");

        first.addPage(u"/only-first"_s, "text/plain", "first");
        // Both clients keep the port they were made with, so firstClient can show after the stop
        // that nothing answers there.
        auto firstClient = clientFor(first);
        auto secondClient = clientFor(second);
        const auto fromFirst = firstClient->Get("/only-first");
        const auto fromSecond = secondClient->Get("/only-first");
        QVERIFY(fromFirst && fromSecond);
        QCOMPARE(fromFirst->status, 200);
        // Added pages belong to one server object: the second knows nothing of a page given to the
        // first.
        QCOMPARE(fromSecond->status, 404);

        DemoOperator third;
        third.setQuiet(true);
        QVERIFY2(!third.start(first.port()), "shared a port that is taken");
        // A failed start leaves no port behind, and the same object can be started again later, as
        // it is at the end.
        QCOMPARE(third.port(), quint16(0));

        // Copied before the stop, because port() returns 0 afterwards.
        const quint16 firstPort = first.port();
        first.stop();
        QVERIFY(!first.isRunning());
        QCOMPARE(first.port(), quint16(0));
        QVERIFY(!firstClient->Get("/wd/"));
        const auto stillThere = secondClient->Get("/wd/");
        QVERIFY(stillThere);
        QCOMPARE(stillThere->status, 200);

        // Goes through only if stop() has really let go of the port. The test's own held socket
        // does not stand in the way, just as it did not for the first server.
        QVERIFY2(third.start(firstPort), "a freed port could not be taken again");
        QCOMPARE(third.port(), firstPort);
    }

    void listensOnLoopbackAddressOnly()
    {
        // All of 127/8 is loopback: a server bound to any address would answer here.
        httplib::Client other("127.0.0.2", m_site.port());
        // Limits the wait where the system drops the attempt silently and does not refuse it at
        // once.
        other.set_connection_timeout(2);
        QVERIFY(!other.Get("/wd/"));
        // The counterpart: the server does answer at its own address, so the failure above is not
        // that of a stopped server.
        QVERIFY(clientFor(m_site)->Get("/wd/"));
    }
};

// Creates a QCoreApplication and no GUI, so these tests run on a machine without a display.
QTEST_GUILESS_MAIN(TestDemoOperator)
#include "tst_demooperator.moc"
