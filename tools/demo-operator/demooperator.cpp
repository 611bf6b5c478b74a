#include "demooperator.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <httplib.h>

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
#include <openssl/evp.h>
#include <openssl/x509.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <cstdio>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kHost = "127.0.0.1";
constexpr auto kCountsPath = "/_demo/requests";
constexpr auto kCookiesPath = "/_demo/cookies";
constexpr auto kLoginPath = "/wd/login";
constexpr auto kBeaconPath = "/_demo/beacon";
constexpr auto kBeaconsPath = "/_demo/beacons";
constexpr size_t kMaxBeaconSize = 64 * 1024;
constexpr auto kCookieName = "qv_player";
constexpr auto kCookieMaxAge = "2592000"; // 30 days
constexpr auto kLongCache = "public, max-age=31536000, immutable";

struct Fixture
{
    QByteArray contentType;
    QByteArray body;
    QList<DemoOperator::Header> headers;
};

enum class Caching { Revalidate, Day, Year };

constexpr size_t SlowPieces = 32;
constexpr auto SlowPause = std::chrono::milliseconds(125);

struct SiteFile
{
    const char *resource;
    const char *contentType;
    Caching caching;
};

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

std::string cookieValue(const httplib::Request &req, const std::string &name)
{
    const std::string header = req.get_header_value("Cookie");
    size_t pos = 0;
    while (pos < header.size()) {
        size_t end = header.find(';', pos);
        if (end == std::string::npos)
            end = header.size();
        size_t start = header.find_first_not_of(' ', pos);
        if (start < end && header.compare(start, name.size() + 1, name + '=') == 0)
            return header.substr(start + name.size() + 1, end - start - name.size() - 1);
        pos = end + 1;
    }
    return {};
}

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
    return cookie + "; Max-Age=" + kCookieMaxAge + "; Path=/; SameSite=Lax";
}

// The self-entering mode's script for the lobby or the game, inline so that it
// costs both browsers the same and no extra request.
void addBenchScript(QByteArray &page, const QByteArray &path)
{
    const char *script = path == "/wd/" ? "bench/lobby.js" : path == "/game/" ? "bench/game.js" : nullptr;
    if (!script)
        return;
    const qsizetype end = page.lastIndexOf("</body>");
    if (end >= 0)
        page.insert(end, "<script>\n" + readResource(script) + "</script>\n");
}

} // namespace

struct DemoOperator::Private
{
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_listenReturned { false };
    std::atomic<quint16> m_port { 0 };
    bool m_tls = false;
    std::atomic<bool> m_quiet { false };
    // Ends slow answers in progress when the server stops.
    std::atomic<bool> m_stopping { false };
    std::atomic<bool> m_autoEnter { false };

    mutable std::mutex m_mutex;
    QHash<QByteArray, Fixture> m_fixtures;
    // target -> method -> count
    QMap<QByteArray, QMap<QByteArray, int>> m_counts;
    QHash<QByteArray, QList<QByteArray>> m_cookieHeaders;
    // {"received": …, "body": …} per beacon
    QList<QByteArray> m_beacons;

    bool start(std::unique_ptr<httplib::Server> server, quint16 port);
    // Ends the accept loop, answers in progress and the thread.
    void stop();
    void configure(httplib::Server &server);
    void handle(const httplib::Request &req, httplib::Response &res);
    bool serveFixture(const httplib::Request &req, httplib::Response &res);
    void serveOwn(const httplib::Request &req, httplib::Response &res);
    void serveCounts(const httplib::Request &req, httplib::Response &res);
    void serveCookies(const httplib::Request &req, httplib::Response &res);
    void serveLogin(const httplib::Request &req, httplib::Response &res);
    void serveBeacon(const httplib::Request &req, httplib::Response &res);
    void serveBeacons(const httplib::Request &req, httplib::Response &res);
    // One of the operator's own records: DELETE empties it, GET reads it as
    // JSON; both under the lock.
    void serveRecord(const httplib::Request &req, httplib::Response &res,
                     const std::function<void()> &clear, const std::function<QByteArray()> &read);
    void serveSite(const httplib::Request &req, httplib::Response &res);
    bool serveDownload(const httplib::Request &req, httplib::Response &res);
    // Called with the lock held.
    void clearCounts()
    {
        m_counts.clear();
        m_cookieHeaders.clear();
    }
    QByteArray countsJson() const;
    QByteArray cookiesJson() const;
};

void DemoOperator::Private::configure(httplib::Server &server)
{
    // httplib's default adds SO_REUSEPORT, which would let a second server
    // share a port that is already taken instead of failing to start.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
#ifdef _WIN32
        setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char *>(&yes),
                   sizeof(yes));
#else
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
#endif
    });
    // Counted before routing, so a client that has its answer already sees
    // its request in the counts.
    server.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &) {
        if (!req.path.starts_with("/_demo/")) {
            const QByteArray target = QByteArray::fromStdString(req.target);
            std::lock_guard lock(m_mutex);
            ++m_counts[target][QByteArray::fromStdString(req.method)];
            m_cookieHeaders[target].append(QByteArray::fromStdString(req.get_header_value("Cookie")));
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        handle(req, res);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);
    server.set_logger([this](const httplib::Request &req, const httplib::Response &res) {
        // Its own records are not the site: the game's reports alone come every second.
        if (!m_quiet && !req.path.starts_with("/_demo/"))
            std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), req.target.c_str(), res.status);
    });
}

void DemoOperator::Private::handle(const httplib::Request &req, httplib::Response &res)
{
    if (serveFixture(req, res))
        return;
    if (req.path.starts_with("/_demo/")) {
        serveOwn(req, res);
        return;
    }
    if (serveDownload(req, res))
        return;
    if (req.path == kLoginPath) {
        serveLogin(req, res);
        return;
    }
    serveSite(req, res);
}

bool DemoOperator::Private::serveDownload(const httplib::Request &req, httplib::Response &res)
{
    const bool patch = req.path == DemoOperator::PatchPath;
    const bool slow = req.path == DemoOperator::SlowPath;
    if (!patch && !slow)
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
    static const QByteArray slowBody = DemoOperator::downloadBody(DemoOperator::SlowSize);
    if (patch) {
        setBody(res, patchBody, "application/octet-stream");
        return true;
    }
    // A piece, then a pause; a client that goes away or a server that stops
    // ends it.
    res.set_content_provider(size_t(slowBody.size()), "application/octet-stream",
                             [this](size_t offset, size_t length, httplib::DataSink &sink) {
        const size_t piece = size_t(slowBody.size()) / SlowPieces;
        if (offset > 0)
            std::this_thread::sleep_for(SlowPause);
        if (m_stopping)
            return false;
        return sink.write(slowBody.constData() + offset, std::min(piece, length));
    });
    return true;
}

void DemoOperator::Private::serveOwn(const httplib::Request &req, httplib::Response &res)
{
    if (req.path == kCountsPath)
        serveCounts(req, res);
    else if (req.path == kCookiesPath)
        serveCookies(req, res);
    else if (req.path == kBeaconPath)
        serveBeacon(req, res);
    else if (req.path == kBeaconsPath)
        serveBeacons(req, res);
    else
        res.status = 404;
}

void DemoOperator::Private::serveBeacon(const httplib::Request &req, httplib::Response &res)
{
    if (req.method != "POST") {
        res.status = 405;
        res.set_header("Allow", "POST");
        return;
    }
    // Kept as JSON so that the list stays one valid document.
    QJsonParseError error;
    const QJsonDocument body = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &error);
    if (req.body.size() > kMaxBeaconSize || error.error != QJsonParseError::NoError || !body.isObject()) {
        res.status = 400;
        return;
    }
    const qint64 received = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    const QByteArray entry = "{\"received\":" + QByteArray::number(received)
            + ",\"body\":" + body.toJson(QJsonDocument::Compact) + '}';
    std::lock_guard lock(m_mutex);
    m_beacons.append(entry);
    if (m_beacons.size() > MaxBeacons)
        m_beacons.removeFirst();
    res.status = 204;
}

void DemoOperator::Private::serveBeacons(const httplib::Request &req, httplib::Response &res)
{
    serveRecord(req, res, [this] { m_beacons.clear(); },
                [this] { return '[' + m_beacons.join(',') + ']'; });
}

bool DemoOperator::Private::serveFixture(const httplib::Request &req, httplib::Response &res)
{
    Fixture fixture;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_fixtures.constFind(QByteArray::fromStdString(req.target));
        if (it == m_fixtures.constEnd())
            return false;
        fixture = *it;
    }
    res.status = 200;
    for (const auto &[name, value] : std::as_const(fixture.headers)) {
        res.set_header(name.toStdString(), value.toStdString());
        if (name.compare("Location", Qt::CaseInsensitive) == 0)
            res.status = 302;
    }
    setBody(res, fixture.body, fixture.contentType.constData());
    return true;
}

void DemoOperator::Private::serveCounts(const httplib::Request &req, httplib::Response &res)
{
    serveRecord(req, res, [this] { clearCounts(); }, [this] { return countsJson(); });
}

void DemoOperator::Private::serveRecord(const httplib::Request &req, httplib::Response &res,
                                        const std::function<void()> &clear,
                                        const std::function<QByteArray()> &read)
{
    if (req.method == "DELETE") {
        std::lock_guard lock(m_mutex);
        clear();
        res.status = 204;
        return;
    }
    if (req.method != "GET" && req.method != "HEAD") {
        res.status = 405;
        res.set_header("Allow", "GET, HEAD, DELETE");
        return;
    }
    QByteArray json;
    {
        std::lock_guard lock(m_mutex);
        json = read();
    }
    res.status = 200;
    res.set_header("Cache-Control", "no-store");
    setBody(res, json, "application/json");
}

void DemoOperator::Private::serveCookies(const httplib::Request &req, httplib::Response &res)
{
    serveRecord(req, res, [this] { m_cookieHeaders.clear(); }, [this] { return cookiesJson(); });
}

QByteArray DemoOperator::Private::cookiesJson() const
{
    QJsonObject object;
    for (auto target = m_cookieHeaders.cbegin(); target != m_cookieHeaders.cend(); ++target) {
        QJsonArray headers;
        for (const QByteArray &header : *target)
            headers.append(QString::fromUtf8(header));
        object.insert(QString::fromUtf8(target.key()), headers);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The lobby's login: the player is remembered from here on, as by the game.
void DemoOperator::Private::serveLogin(const httplib::Request &req, httplib::Response &res)
{
    if (req.method != "POST") {
        res.status = 405;
        res.set_header("Allow", "POST");
        return;
    }
    if (req.get_param_value("name").empty()) {
        res.status = 400;
        return;
    }
    res.status = 204;
    res.set_header("Cache-Control", "no-store");
    res.set_header("Set-Cookie", setLoginCookie(req));
}

QByteArray DemoOperator::Private::countsJson() const
{
    QJsonObject object;
    for (auto target = m_counts.cbegin(); target != m_counts.cend(); ++target) {
        for (auto method = target->cbegin(); method != target->cend(); ++method) {
            object.insert(QString::fromUtf8(method.key() + ' ' + target.key()), method.value());
        }
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void DemoOperator::Private::serveSite(const httplib::Request &req, httplib::Response &res)
{
    const bool read = req.method == "GET" || req.method == "HEAD";
    const QByteArray path = QByteArray::fromStdString(req.path);

    const SiteFile *file = nullptr;
    static const SiteFile home { "index.html", "text/html; charset=utf-8", Caching::Revalidate };
    static const SiteFile recharge { "recharge.html", "text/html; charset=utf-8", Caching::Revalidate };
    if (path == "/")
        file = req.has_param("game_id") ? &recharge : &home;
    else if (const auto it = siteFiles().constFind(path); it != siteFiles().constEnd())
        file = &*it;

    if (file && !read) {
        res.status = 405;
        res.set_header("Allow", "GET, HEAD");
        return;
    }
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

QByteArray DemoOperator::loginCookie(const QString &player)
{
    return QByteArray(kCookieName) + '='
            + player.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray DemoOperator::downloadBody(qsizetype size)
{
    // Not periodic in any power of two, so that a piece out of place shows.
    QByteArray body(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        body[i] = char((i * 7 + i / 251) & 0xff);
    return body;
}

DemoOperator::DemoOperator()
    : m_impl(std::make_unique<Private>())
{
}

DemoOperator::~DemoOperator()
{
    stop();
}

bool DemoOperator::start(quint16 port)
{
    if (m_impl->m_server)
        return false;
    m_impl->m_tls = false;
    return m_impl->start(std::make_unique<httplib::Server>(), port);
}

bool DemoOperator::startTls(quint16 port)
{
    if (m_impl->m_server)
        return false;
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    // A key and a certificate for 127.0.0.1, valid for a day, signed with
    // that key itself: no authority vouches for it.
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    const std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), &X509_free);
    if (!key || !certificate)
        return false;
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 60 * 60);
    X509_NAME *name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(kHost), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    X509_set_pubkey(certificate.get(), key.get());
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0)
        return false;
    // The server takes references of its own.
    auto server = std::make_unique<httplib::SSLServer>(certificate.get(), key.get());
    if (!server->is_valid())
        return false;
    m_impl->m_tls = true;
    return m_impl->start(std::move(server), port);
#else
    Q_UNUSED(port);
    return false;
#endif
}

bool DemoOperator::Private::start(std::unique_ptr<httplib::Server> server, quint16 port)
{
    configure(*server);
    int bound = -1;
    if (port == 0)
        bound = server->bind_to_any_port(kHost);
    else if (server->bind_to_port(kHost, port))
        bound = port;
    if (bound <= 0)
        return false;

    m_server = std::move(server);
    m_port = quint16(bound);
    m_stopping = false;
    m_listenReturned = false;
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_listenReturned = true;
    });
    // The socket already listens; wait for the accept loop so that stop()
    // right after start() finds something to stop.
    while (!m_server->is_running() && !m_listenReturned)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (m_listenReturned) {
        stop();
        return false;
    }
    return true;
}

void DemoOperator::Private::stop()
{
    m_stopping = true;
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
    m_port = 0;
}

void DemoOperator::stop()
{
    if (m_impl->m_server)
        m_impl->stop();
}

bool DemoOperator::isRunning() const
{
    return m_impl->m_server != nullptr;
}

quint16 DemoOperator::port() const
{
    return m_impl->m_port;
}

QString DemoOperator::origin() const
{
    const auto scheme = m_impl->m_tls ? u"https"_s : u"http"_s;
    return u"%1://%2:%3"_s.arg(scheme, QLatin1StringView(kHost)).arg(port());
}

QUrl DemoOperator::url(const QString &pathAndQuery) const
{
    return QUrl(origin() + pathAndQuery);
}

void DemoOperator::addPage(const QString &pathAndQuery, const QByteArray &contentType,
                           const QByteArray &body, const QList<Header> &extraHeaders)
{
    std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_fixtures.insert(pathAndQuery.toUtf8(), Fixture { contentType, body, extraHeaders });
}

void DemoOperator::removePage(const QString &pathAndQuery)
{
    std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_fixtures.remove(pathAndQuery.toUtf8());
}

int DemoOperator::requestCount(const QString &pathAndQuery, const QByteArray &method) const
{
    std::lock_guard lock(m_impl->m_mutex);
    const auto target = m_impl->m_counts.constFind(pathAndQuery.toUtf8());
    if (target == m_impl->m_counts.constEnd())
        return 0;
    if (!method.isEmpty())
        return target->value(method);
    int total = 0;
    for (const int count : *target)
        total += count;
    return total;
}

QList<QByteArray> DemoOperator::cookieHeaders(const QString &pathAndQuery) const
{
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_cookieHeaders.value(pathAndQuery.toUtf8());
}

void DemoOperator::resetRequestCounts()
{
    std::lock_guard lock(m_impl->m_mutex);
    m_impl->clearCounts();
}

void DemoOperator::setQuiet(bool quiet)
{
    m_impl->m_quiet = quiet;
}

void DemoOperator::setAutoEnter(bool on)
{
    m_impl->m_autoEnter = on;
}

bool DemoOperator::autoEnters() const
{
    return m_impl->m_autoEnter;
}

QList<QByteArray> DemoOperator::beacons() const
{
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_beacons;
}

void DemoOperator::clearBeacons()
{
    std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_beacons.clear();
}

bool DemoOperator::isQuiet() const
{
    return m_impl->m_quiet;
}
