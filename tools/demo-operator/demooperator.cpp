/*
 * Runs a small web site in-process on the loopback address, over http or https. The public methods
 * are thin forwards to a private struct that owns the httplib server, the thread that runs its
 * accept loop, the pages and the request records. A request is counted first, may then be held,
 * and is answered by a test's own page, the records or the built-in site, in that order. Starting
 * binds on the caller's thread and accepts on the new one; stopping releases held answers, joins
 * that thread and only then frees the server.
 */
#include "demooperator.h"

#include "operatorrecords.h"
#include "siteroutes.h"
#include "testcertificate.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kHost = "127.0.0.1";

} // namespace

struct DemoOperator::Private
{
    // Non-null exactly while the operator counts as running; the start methods, stop() and
    // isRunning() all test this pointer.
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    // Set by the server thread once its accept loop has ended, so start() can tell a failed loop
    // from one that is still coming up.
    std::atomic<bool> m_listenReturned { false };
    std::atomic<quint16> m_port { 0 };
    bool m_tls = false;
    // Atomic because the logger reads it while setQuiet() may change it from another thread.
    std::atomic<bool> m_quiet { false };

    // The site and the records belong to the operator, not to one server run: start() and stop()
    // never recreate them, so pages can be added before start().
    SiteRoutes m_site;
    OperatorRecords m_records;

    bool start(std::unique_ptr<httplib::Server> server, quint16 port);
    // Ends the accept loop, answers in progress and the thread.
    void stop();
    void configure(httplib::Server &server);
    void handle(const httplib::Request &req, httplib::Response &res);
};

// Must run before the bind, because httplib applies the socket options when it creates the
// listening socket.
void DemoOperator::Private::configure(httplib::Server &server)
{
    // Held answers each keep a thread; the rest of the site must still answer.
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // httplib's default adds SO_REUSEPORT, which would let a second server
    // share a port that is already taken instead of failing to start.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
#ifdef _WIN32
        setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char *>(&yes),
                   sizeof(yes));
#else
        // Lets a restart bind a port whose old connections still linger in TIME_WAIT; on Windows
        // the same option would let two servers share the port, hence the exclusive one there.
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
#endif
    });
    // Counted before routing, so a client that has its answer already sees
    // its request in the counts.
    server.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &) {
        m_records.count(req);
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
        if (!m_quiet && !OperatorRecords::isOwnPath(req.path))
            std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), req.target.c_str(), res.status);
    });
}

void DemoOperator::Private::handle(const httplib::Request &req, httplib::Response &res)
{
    // Waiting comes before the page lookup, so a page added or removed during the hold decides the
    // answer.
    m_site.waitWhileHeld(req);
    // A test's own page wins even over the records' endpoints.
    if (m_site.serveFixture(req, res))
        return;
    if (OperatorRecords::isOwnPath(req.path))
        m_records.serve(req, res);
    else
        m_site.serve(req, res);
}

bool DemoOperator::Private::start(std::unique_ptr<httplib::Server> server, quint16 port)
{
    configure(*server);
    int bound = -1;
    if (port == 0)
        bound = server->bind_to_any_port(kHost);
    else if (server->bind_to_port(kHost, port))
        bound = port;
    // Either kind of bind failure ends here with -1; m_server is still null, so start() can be
    // tried again.
    if (bound <= 0)
        return false;

    // Has to be in place before the thread starts, since the thread's lambda calls through
    // m_server.
    m_server = std::move(server);
    m_port = quint16(bound);
    m_site.setStopping(false);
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
    // Comes first because httplib's accept loop waits for its workers before returning: an answer
    // still held would block the join below.
    m_site.setStopping(true);
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    // Only after the join, as the server thread uses the object until its loop returns.
    m_server.reset();
    m_port = 0;
}

DemoOperator::DemoOperator()
    : m_impl(std::make_unique<Private>())
{
}

DemoOperator::~DemoOperator()
{
    // A std::thread destroyed while joinable terminates the process, so the server is stopped
    // before the members go.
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
    auto server = makeSelfSignedServer(kHost);
    if (!server)
        return false;
    m_impl->m_tls = true;
    return m_impl->start(std::move(server), port);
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
    // The target is turned into UTF-8 but not percent-encoded, so a space has to be passed as %20
    // to match the request line.
    m_impl->m_site.addPage(pathAndQuery.toUtf8(), contentType, body, extraHeaders);
}

void DemoOperator::removePage(const QString &pathAndQuery)
{
    m_impl->m_site.removePage(pathAndQuery.toUtf8());
}

void DemoOperator::holdAnswers(const QString &path)
{
    m_impl->m_site.holdAnswers(path.toUtf8());
}

void DemoOperator::releaseAnswers()
{
    m_impl->m_site.releaseAnswers();
}

int DemoOperator::requestCount(const QString &pathAndQuery, const QByteArray &method) const
{
    return m_impl->m_records.requestCount(pathAndQuery.toUtf8(), method);
}

QList<QByteArray> DemoOperator::cookieHeaders(const QString &pathAndQuery) const
{
    return m_impl->m_records.cookieHeaders(pathAndQuery.toUtf8());
}

void DemoOperator::resetRequestCounts()
{
    m_impl->m_records.clearCounts();
}

void DemoOperator::setQuiet(bool quiet)
{
    m_impl->m_quiet = quiet;
}

bool DemoOperator::isQuiet() const
{
    return m_impl->m_quiet;
}

void DemoOperator::setAutoEnter(bool on)
{
    m_impl->m_site.setAutoEnter(on);
}

void DemoOperator::setGameFolder(const QString &folder)
{
    m_impl->m_site.setGameFolder(folder);
}

bool DemoOperator::autoEnters() const
{
    return m_impl->m_site.autoEnters();
}

QList<QByteArray> DemoOperator::beacons() const
{
    return m_impl->m_records.beacons();
}

void DemoOperator::clearBeacons()
{
    m_impl->m_records.clearBeacons();
}
