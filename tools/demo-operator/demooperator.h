#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <memory>
#include <utility>

// The demo operator's web site on 127.0.0.1: the lobby, the link pages and a
// small game, served from files compiled into this library. Tests start one
// in-process on an ephemeral port, add pages of their own and read back which
// addresses a browser fetched.
// The lobby's login (POST /wd/login with a form field `name`) and the game
// page set the login cookie. The game reports to the beacon endpoint each key
// it receives ({"game":"key", ...}) and, once a second, how often its 50 ms
// timer has run ({"game":"ticks", ...}), so that a test outside the browser
// can tell what reached the page.
class DemoOperator
{
public:
    using Header = std::pair<QByteArray, QByteArray>;

    DemoOperator();
    ~DemoOperator();

    // Downloads of the site, served as attachments with a known body:
    // downloadBody() of the size given.
    static constexpr auto PatchPath = "/download/quelvard-patch.bin";
    static constexpr qsizetype PatchSize = 192 * 1024;
    // The same kind of file sent slowly, a piece at a time over about four
    // seconds, so that a download can be followed and cancelled.
    static constexpr auto SlowPath = "/download/quelvard-installer-slow.bin";
    static constexpr qsizetype SlowSize = 32 * 32 * 1024;
    // A file without end and without a length: a piece of EndlessPiece bytes
    // about every 20 ms until the client goes or the server stops.
    static constexpr auto EndlessPath = "/download/quelvard-endless.bin";
    static constexpr qsizetype EndlessPiece = 64 * 1024;
    static QByteArray downloadBody(qsizetype size);

    // The login cookie, "name=value", that the lobby and the game set for a
    // player: base64url of the UTF-8 name.
    static QByteArray loginCookie(const QString &player);

    DemoOperator(const DemoOperator &) = delete;
    DemoOperator &operator=(const DemoOperator &) = delete;

    // Listens on 127.0.0.1 only, port 0 picking a free one. Returns once the
    // socket accepts connections; false when the port is taken or the server
    // already runs.
    bool start(quint16 port = 0);
    // The same site over https, with a certificate for 127.0.0.1 made up at
    // start and signed by itself: one a browser must refuse. False where the
    // server was built without TLS.
    bool startTls(quint16 port = 0);
    void stop();
    bool isRunning() const;

    // 0 while stopped.
    quint16 port() const;
    // "http://127.0.0.1:<port>", or https after startTls()
    QString origin() const;
    // origin() followed by a path that starts with '/'.
    QUrl url(const QString &pathAndQuery) const;

    // Serves body for this exact request target (path and query, as sent on
    // the request line) to every method, ahead of the built-in site. A
    // Location header among the extra ones makes it a redirect (302).
    void addPage(const QString &pathAndQuery, const QByteArray &contentType,
                 const QByteArray &body, const QList<Header> &extraHeaders = {});
    void removePage(const QString &pathAndQuery);

    // Answers for this path (whatever the query) wait, already counted,
    // until releaseAnswers() or stop(): a browser then waits for them while a
    // test changes the page that asked. One path at a time.
    void holdAnswers(const QString &path);
    void releaseAnswers();

    // Requests seen for a target as sent on the request line (percent-encoded
    // as the client sent it); an empty method counts every method. The
    // server's own /_demo/ endpoints are not counted.
    int requestCount(const QString &pathAndQuery, const QByteArray &method = {}) const;
    // The Cookie header of each request seen for a target, oldest first; an
    // empty entry for a request that sent none. GET /_demo/cookies lists them
    // as a JSON object of target -> headers, DELETE forgets them.
    QList<QByteArray> cookieHeaders(const QString &pathAndQuery) const;
    // Forgets the counts and the cookie headers.
    void resetRequestCounts();

    // The self-entering mode, for timing the way from lobby to game: the lobby
    // enters a server by itself once loaded, and the lobby and the game report
    // their own timings to the beacon endpoint.
    void setAutoEnter(bool on);
    bool autoEnters() const;
    // Serves the game from this folder instead of the built-in one (its
    // index.html at /game/, with the self-entering script where that mode is
    // on, and its other files below /game/); for the bench's engine pages.
    // Set before start().
    void setGameFolder(const QString &folder);

    // What pages sent to POST /_demo/beacon, oldest first (at most
    // MaxBeacons kept); GET /_demo/beacons lists them as a JSON array of
    // {"received": ms since the epoch, "body": the JSON sent}, DELETE clears.
    static constexpr int MaxBeacons = 1000;
    QList<QByteArray> beacons() const;
    void clearBeacons();

    // One line per request for the site (not its own /_demo/ records) on
    // stderr unless quiet.
    void setQuiet(bool quiet);
    bool isQuiet() const;

private:
    struct Private;
    std::unique_ptr<Private> m_impl;
};
