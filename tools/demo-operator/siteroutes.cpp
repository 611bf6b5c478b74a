/*
 * Answers requests for the demo site from three sources: pages added at run time, generated
 * download bodies, and files from the Qt resources or a game folder on disk. serveFixture()
 * reports whether it answered, so a caller can go on to serve(), which tries the downloads, then
 * the login, then the pages, where unknown paths end in a 404. The mutex guards the added pages
 * and the held path. Threads parked in waitWhileHeld() sleep on the condition variable until
 * holdAnswers() or setStopping() changes what they wait for. The download providers run after
 * serve() has returned and capture this, so the object must outlive the answers in progress.
 */
#include "siteroutes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kLoginPath = "/wd/login";
constexpr auto kCookieName = "qv_player";
constexpr auto kCookieMaxAge = "2592000"; // 30 days
constexpr auto kLongCache = "public, max-age=31536000, immutable";

enum class Caching { Revalidate, Day, Year };

// 32 pieces with a 125 ms pause before each but the first make the slow download last at least 31
// * 125 ms, about 3.9 seconds.
constexpr size_t SlowPieces = 32;
constexpr auto SlowPause = std::chrono::milliseconds(125);
constexpr auto EndlessPause = std::chrono::milliseconds(20);

// The resource is relative to the prefix readResource() adds. The pointers are not owned, so they
// must refer to string literals or other data that lives as long as the table.
struct SiteFile
{
    const char *resource;
    const char *contentType;
    Caching caching;
};

// Keys are matched exactly against the path without its query. "/" and "/wd" are absent because
// servePage() handles them itself.
const QHash<QByteArray, SiteFile> &siteFiles()
{
    static const QHash<QByteArray, SiteFile> files = {
        { "/wd/", { "wd/lobby.html", "text/html; charset=utf-8", Caching::Revalidate } },
        { "/kefu.html", { "kefu.html", "text/html; charset=utf-8", Caching::Revalidate } },
        { "/forumdisplay.php", { "forum.html", "text/html; charset=utf-8", Caching::Revalidate } },
        { "/game/", { "game/game.html", "text/html; charset=utf-8", Caching::Revalidate } },
        { "/game/sprites.svg", { "game/sprites.svg", "image/svg+xml", Caching::Year } },
        { "/assets/site.css", { "assets/site.css", "text/css; charset=utf-8", Caching::Day } },
        { "/favicon.svg", { "assets/favicon.svg", "image/svg+xml", Caching::Day } },
    };
    return files;
}

QByteArray readResource(const char *name)
{
    QFile file(u":/demo-operator/"_s + QString::fromLatin1(name));
    // A missing resource gives an empty body rather than an error, so a misspelt name in the table
    // shows up as a blank page with status 200.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void setBody(httplib::Response &res, const QByteArray &body, const char *contentType)
{
    res.set_content(body.constData(), size_t(body.size()), contentType);
}

void setCaching(httplib::Response &res, Caching caching)
{
    switch (caching) {
    case Caching::Revalidate:
        // no-cache still lets the browser store the page, but it has to ask the server before
        // using it again.
        res.set_header("Cache-Control", "no-cache");
        break;
    case Caching::Day:
        res.set_header("Cache-Control", "public, max-age=86400");
        break;
    case Caching::Year:
        res.set_header("Cache-Control", kLongCache);
        break;
    }
}

// Walks the header part by part. In "a=1; qv_player=QWRh" the first part ends at 3 and does not
// match; the second starts at 5 after the space, and the 4 characters from 15 on are returned. The
// first match wins, and a missing cookie gives an empty string.
std::string cookieValue(const httplib::Request &req, const std::string &name)
{
    const std::string header = req.get_header_value("Cookie");
    size_t pos = 0;
    while (pos < header.size()) {
        size_t end = header.find(';', pos);
        if (end == std::string::npos)
            end = header.size();
        size_t start = header.find_first_not_of(' ', pos);
        // The start < end test has to come first: for a blank tail start is npos, and compare()
        // would throw on it.
        if (start < end && header.compare(start, name.size() + 1, name + '=') == 0)
            return header.substr(start + name.size() + 1, end - start - name.size() - 1);
        pos = end + 1;
    }
    return {};
}

// An empty value is refused too, so a missing cookie falls through to the guest name in
// setLoginCookie().
bool isBase64Url(const std::string &value)
{
    return !value.empty() && std::all_of(value.cbegin(), value.cend(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                || c == '-' || c == '_';
    });
}

// The game keeps the player logged in across visits: the name from the
// lobby, else the one remembered in the cookie, else a guest. The value is
// base64url of the UTF-8 name: plain ASCII, which httplib's percent-decoding
// of header values leaves alone. A remembered value is echoed back only when
// it is well-formed, so a decoded line break can never reach the header.
std::string setLoginCookie(const httplib::Request &req)
{
    std::string cookie;
    if (const std::string name = req.get_param_value("name"); !name.empty())
        cookie = DemoOperator::loginCookie(QString::fromStdString(name)).toStdString();
    else if (const std::string remembered = cookieValue(req, kCookieName); isBase64Url(remembered))
        cookie = std::string(kCookieName) + '=' + remembered;
    else
        cookie = DemoOperator::loginCookie(u"游客"_s).toStdString();
    // The cookie is written anew on each call, so the 30 days count from the latest visit rather
    // than the first.
    return cookie + "; Max-Age=" + kCookieMaxAge + "; Path=/; SameSite=Lax";
}

// The self-entering mode's script for the lobby or the game, inline so that it
// costs both browsers the same and no extra request.
void addBenchScript(QByteArray &page, const QByteArray &path)
{
    const char *script = path == "/wd/" ? "bench/lobby.js" : path == "/game/" ? "bench/game.js" : nullptr;
    if (!script)
        return;
    // The last closing tag is taken, so the same text earlier in the page, say in a script, does
    // not attract the insertion. A page without one stays unchanged.
    const qsizetype end = page.lastIndexOf("</body>");
    if (end >= 0)
        page.insert(end, "<script>\n" + readResource(script) + "</script>\n");
}

// A name inside the game folder: plain parts, none of them empty, hidden or
// leading out of it.
bool isGameFileName(const QByteArray &name)
{
    // A backslash separates folders on Windows and would slip past the split on '/' below.
    if (name.isEmpty() || name.contains('\\') || name.contains('\0'))
        return false;
    // "levels/1.json" passes; "../x", ".git/config" and "a//b" fail, each because one part starts
    // with a dot or is empty.
    const QList<QByteArray> parts = name.split('/');
    return std::all_of(parts.cbegin(), parts.cend(),
                       [](const QByteArray &part) { return !part.isEmpty() && !part.startsWith('.'); });
}

const char *contentTypeOf(const QByteArray &name)
{
    static const QList<std::pair<QByteArray, const char *>> types = {
        { ".html", "text/html; charset=utf-8" },
        { ".js", "text/javascript; charset=utf-8" },
        { ".mjs", "text/javascript; charset=utf-8" },
        { ".css", "text/css; charset=utf-8" },
        { ".json", "application/json" },
        { ".svg", "image/svg+xml" },
        { ".png", "image/png" },
    };
    // The suffix must match in lower case; "A.PNG" falls through to the generic type.
    for (const auto &[suffix, type] : types) {
        if (name.endsWith(suffix))
            return type;
    }
    return "application/octet-stream";
}

} // namespace

// The padding is left out because isBase64Url() does not accept '=': "Al" becomes "QWw", not
// "QWw=", and so is recognised when the browser sends it back.
QByteArray DemoOperator::loginCookie(const QString &player)
{
    return QByteArray(kCookieName) + '='
            + player.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray DemoOperator::downloadBody(qsizetype size)
{
    // Not periodic in any power of two, so that a piece out of place shows.
    QByteArray body(size, Qt::Uninitialized);
    // i * 7 alone would repeat every 256 bytes; i / 251 shifts the pattern. Byte 0 is 0, while
    // byte 256 is (1792 + 1) & 0xff = 1.
    for (qsizetype i = 0; i < size; ++i)
        body[i] = char((i * 7 + i / 251) & 0xff);
    return body;
}

bool SiteRoutes::serveFixture(const httplib::Request &req, httplib::Response &res) const
{
    Fixture fixture;
    {
        std::lock_guard lock(m_mutex);
        // Looked up by the full target, so a page added for "/a" does not answer "/a?x=1". The
        // method plays no part.
        const auto it = m_fixtures.constFind(QByteArray::fromStdString(req.target));
        if (it == m_fixtures.constEnd())
            return false;
        // Copied under the lock, so that another thread may replace or remove the page while this
        // answer is being built.
        fixture = *it;
    }
    res.status = 200;
    for (const auto &[name, value] : std::as_const(fixture.headers)) {
        res.set_header(name.toStdString(), value.toStdString());
        // A Location header in any letter case turns the answer into a redirect; without one it
        // stays 200.
        if (name.compare("Location", Qt::CaseInsensitive) == 0)
            res.status = 302;
    }
    setBody(res, fixture.body, fixture.contentType.constData());
    return true;
}

void SiteRoutes::addPage(const QByteArray &target, const QByteArray &contentType,
                         const QByteArray &body, const QList<DemoOperator::Header> &headers)
{
    std::lock_guard lock(m_mutex);
    // A second page for the same target replaces the first.
    m_fixtures.insert(target, Fixture { contentType, body, headers });
}

void SiteRoutes::removePage(const QByteArray &target)
{
    std::lock_guard lock(m_mutex);
    m_fixtures.remove(target);
}

void SiteRoutes::setStopping(bool stopping)
{
    {
        std::lock_guard lock(m_mutex);
        // The flag is atomic for the download providers, which read it without the lock. It is
        // still set under the lock, or a waiter that had just checked its condition could miss the
        // wake-up and sleep on.
        m_stopping = stopping;
        if (stopping)
            m_heldPath.clear();
    }
    m_heldChanged.notify_all();
}

void SiteRoutes::holdAnswers(const QByteArray &path)
{
    {
        std::lock_guard lock(m_mutex);
        // Only one path is held at a time. Setting another releases those waiting for the old one,
        // which is why everyone is woken below.
        m_heldPath = path;
    }
    m_heldChanged.notify_all();
}

void SiteRoutes::waitWhileHeld(const httplib::Request &req) const
{
    const QByteArray path = QByteArray::fromStdString(req.path);
    std::unique_lock lock(m_mutex);
    // The condition is checked before sleeping, so a request for a path that is not held passes
    // straight through.
    m_heldChanged.wait(lock, [&] { return m_stopping || m_heldPath.isEmpty() || m_heldPath != path; });
}

void SiteRoutes::serve(const httplib::Request &req, httplib::Response &res) const
{
    if (serveDownload(req, res))
        return;
    if (req.path == kLoginPath) {
        serveLogin(req, res);
        return;
    }
    servePage(req, res);
}

bool SiteRoutes::serveDownload(const httplib::Request &req, httplib::Response &res) const
{
    const bool patch = req.path == DemoOperator::PatchPath;
    const bool slow = req.path == DemoOperator::SlowPath;
    const bool endless = req.path == DemoOperator::EndlessPath;
    // False means "not a download" and lets serve() go on; a refused method below counts as
    // answered and returns true.
    if (!patch && !slow && !endless)
        return false;
    if (req.method != "GET" && req.method != "HEAD") {
        res.status = 405;
        res.set_header("Allow", "GET, HEAD");
        return true;
    }
    const std::string name = req.path.substr(req.path.rfind('/') + 1);
    res.status = 200;
    res.set_header("Cache-Control", "no-store");
    res.set_header("Content-Disposition", "attachment; filename=\"" + name + '"');
    // The same bytes every time: made once.
    static const QByteArray patchBody = DemoOperator::downloadBody(DemoOperator::PatchSize);
    // Being static, this body is still there when the slow provider below reads it after the
    // function has returned.
    static const QByteArray slowBody = DemoOperator::downloadBody(DemoOperator::SlowSize);
    if (patch) {
        setBody(res, patchBody, "application/octet-stream");
        return true;
    }
    if (endless) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [this](size_t offset, httplib::DataSink &sink) {
            static const QByteArray piece = DemoOperator::downloadBody(DemoOperator::EndlessPiece);
            // The first piece goes out at once; the pause comes before each later one.
            if (offset > 0)
                std::this_thread::sleep_for(EndlessPause);
            // Returning false breaks off the transfer. The flag is read after the pause, so a stop
            // during the sleep sends no further piece.
            if (m_stopping)
                return false;
            return sink.write(piece.constData(), size_t(piece.size()));
        });
        return true;
    }
    // A piece, then a pause; a client that goes away or a server that stops
    // ends it.
    res.set_content_provider(size_t(slowBody.size()), "application/octet-stream",
                             [this](size_t offset, size_t length, httplib::DataSink &sink) {
        // The body must be at least SlowPieces bytes long, or the piece size would round down to
        // 0. A size that does not divide evenly adds shorter work at the end: 100 bytes go out as
        // 33 pieces of 3 and one of 1.
        const size_t piece = size_t(slowBody.size()) / SlowPieces;
        if (offset > 0)
            std::this_thread::sleep_for(SlowPause);
        if (m_stopping)
            return false;
        return sink.write(slowBody.constData() + offset, std::min(piece, length));
    });
    return true;
}

// The lobby's login: the player is remembered from here on, as by the game.
void SiteRoutes::serveLogin(const httplib::Request &req, httplib::Response &res) const
{
    if (req.method != "POST") {
        res.status = 405;
        res.set_header("Allow", "POST");
        return;
    }
    // Refused here because setLoginCookie() would otherwise fall back to the remembered player or
    // a guest and report a login nobody asked for.
    if (req.get_param_value("name").empty()) {
        res.status = 400;
        return;
    }
    res.status = 204;
    res.set_header("Cache-Control", "no-store");
    res.set_header("Set-Cookie", setLoginCookie(req));
}

bool SiteRoutes::serveGameFolder(const QByteArray &path, const httplib::Request &req,
                                 httplib::Response &res) const
{
    // Once a folder is set, everything under /game/ is settled here. A file missing from it is a
    // 404 and does not fall back to the built-in one.
    if (m_gameFolder.isEmpty() || !path.startsWith("/game/"))
        return false;
    if (req.method != "GET" && req.method != "HEAD") {
        res.status = 405;
        res.set_header("Allow", "GET, HEAD");
        return true;
    }
    // Drops the six characters of "/game/": "/game/js/a.js" becomes "js/a.js".
    const QByteArray name = path == "/game/" ? "index.html"_ba : path.mid(6);
    QFile file(QDir(m_gameFolder).filePath(QString::fromUtf8(name)));
    // The name is checked first, so a refused one never gets as far as the disk. Bad names,
    // folders and unreadable files all give the same 404.
    if (!isGameFileName(name) || QFileInfo(file).isDir() || !file.open(QIODevice::ReadOnly)) {
        res.status = 404;
        setBody(res, readResource("notfound.html"), "text/html; charset=utf-8");
        return true;
    }
    QByteArray body = file.readAll();
    res.status = 200;
    res.set_header("Cache-Control", "no-cache");
    // Only the bare "/game/" gets the cookie and the script; "/game/index.html" sends the same
    // file without them.
    if (path == "/game/") {
        res.set_header("Set-Cookie", setLoginCookie(req));
        if (m_autoEnter)
            addBenchScript(body, path);
    }
    setBody(res, body, contentTypeOf(name));
    return true;
}

void SiteRoutes::servePage(const httplib::Request &req, httplib::Response &res) const
{
    const bool read = req.method == "GET" || req.method == "HEAD";
    const QByteArray path = QByteArray::fromStdString(req.path);
    if (serveGameFolder(path, req, res))
        return;

    const SiteFile *file = nullptr;
    static const SiteFile home { "index.html", "text/html; charset=utf-8", Caching::Revalidate };
    static const SiteFile recharge { "recharge.html", "text/html; charset=utf-8", Caching::Revalidate };
    // "/?game_id=5" shows the recharge page and a plain "/" the home page. The pointer stays valid
    // because each candidate lives in a static object.
    if (path == "/")
        file = req.has_param("game_id") ? &recharge : &home;
    else if (const auto it = siteFiles().constFind(path); it != siteFiles().constEnd())
        file = &*it;

    // A known page refuses other methods with 405, while an unknown path gets 404 whatever the
    // method.
    if (file && !read) {
        res.status = 405;
        res.set_header("Allow", "GET, HEAD");
        return;
    }
    // The trailing slash matters to the browser: relative links in the lobby resolve under /wd/
    // only with it.
    if (!file && read && path == "/wd") {
        res.set_redirect("/wd/", 301);
        return;
    }
    if (!file) {
        res.status = 404;
        setBody(res, readResource("notfound.html"), "text/html; charset=utf-8");
        return;
    }

    res.status = 200;
    setCaching(res, file->caching);
    if (path == "/game/")
        res.set_header("Set-Cookie", setLoginCookie(req));
    QByteArray body = readResource(file->resource);
    if (m_autoEnter)
        addBenchScript(body, path);
    setBody(res, body, file->contentType);
}
