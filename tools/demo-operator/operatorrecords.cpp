/*
 * Keeps in memory what reached the operator and hands it out two ways: as JSON over HTTP and
 * through getters for the owning code. count() files a site request under its target, while
 * serve() passes the operator's own endpoints to serveBeacon() or serveRecord(). One mutex guards
 * all three containers. It is not recursive, so the JSON builders and clearCountsLocked() take no
 * lock themselves and rely on the caller holding it.
 */
#include "operatorrecords.h"

#include "demooperator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <chrono>

namespace {

constexpr auto kOwnPrefix = "/_demo/";
constexpr auto kCountsPath = "/_demo/requests";
constexpr auto kCookiesPath = "/_demo/cookies";
constexpr auto kBeaconPath = "/_demo/beacon";
constexpr auto kBeaconsPath = "/_demo/beacons";
constexpr size_t kMaxBeaconSize = 64 * 1024;

} // namespace

bool OperatorRecords::isOwnPath(const std::string &path)
{
    return path.starts_with(kOwnPrefix);
}

void OperatorRecords::count(const httplib::Request &req)
{
    if (isOwnPath(req.path))
        return;
    // The target includes the query, so "/?game_id=5" and "/" are counted apart, whereas the check
    // above looks at the path alone.
    const QByteArray target = QByteArray::fromStdString(req.target);
    std::lock_guard lock(m_mutex);
    ++m_counts[target][QByteArray::fromStdString(req.method)];
    // A request without a Cookie header adds an empty entry, so a target's list holds one entry
    // per counted request, whatever its method.
    m_cookieHeaders[target].append(QByteArray::fromStdString(req.get_header_value("Cookie")));
}

void OperatorRecords::serve(const httplib::Request &req, httplib::Response &res)
{
    if (req.path == kCountsPath)
        serveRecord(req, res, [this] { clearCountsLocked(); }, [this] { return countsJson(); });
    else if (req.path == kCookiesPath)
        serveRecord(req, res, [this] { m_cookieHeaders.clear(); }, [this] { return cookiesJson(); });
    else if (req.path == kBeaconPath)
        serveBeacon(req, res);
    else if (req.path == kBeaconsPath)
        serveRecord(req, res, [this] { m_beacons.clear(); },
                    [this] { return '[' + m_beacons.join(',') + ']'; });
    else
        res.status = 404;
}

void OperatorRecords::serveBeacon(const httplib::Request &req, httplib::Response &res)
{
    if (req.method != "POST") {
        res.status = 405;
        res.set_header("Allow", "POST");
        return;
    }
    // Kept as JSON so that the list stays one valid document.
    QJsonParseError error;
    const QJsonDocument body = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &error);
    // A body of exactly 65536 bytes still passes. Valid JSON that is not an object, such as [1],
    // is refused like broken JSON.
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
    // Each call adds one entry, so dropping one from the front is enough to keep the newest
    // MaxBeacons.
    if (m_beacons.size() > DemoOperator::MaxBeacons)
        m_beacons.removeFirst();
    res.status = 204;
}

void OperatorRecords::serveRecord(const httplib::Request &req, httplib::Response &res,
                                 const std::function<void()> &clear,
                                 const std::function<QByteArray()> &read)
{
    if (req.method == "DELETE") {
        // Both callbacks run with the lock held, so neither may call a method that takes it, such
        // as clearCounts(), or the thread would block on itself.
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
        // The lock covers only building the text; filling the response needs just the local copy.
        std::lock_guard lock(m_mutex);
        json = read();
    }
    res.status = 200;
    res.set_header("Cache-Control", "no-store");
    res.set_content(json.constData(), size_t(json.size()), "application/json");
}

QByteArray OperatorRecords::countsJson() const
{
    QJsonObject object;
    for (auto target = m_counts.cbegin(); target != m_counts.cend(); ++target) {
        for (auto method = target->cbegin(); method != target->cend(); ++method) {
            // Two GETs and one HEAD for /wd/ become {"GET /wd/":2,"HEAD /wd/":1}.
            object.insert(QString::fromUtf8(method.key() + ' ' + target.key()), method.value());
        }
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray OperatorRecords::cookiesJson() const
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

int OperatorRecords::requestCount(const QByteArray &target, const QByteArray &method) const
{
    std::lock_guard lock(m_mutex);
    const auto counts = m_counts.constFind(target);
    if (counts == m_counts.constEnd())
        return 0;
    // An empty method asks for the sum over all methods: GET 2 and HEAD 1 give 3. A method not
    // seen for this target gives 0.
    if (!method.isEmpty())
        return counts->value(method);
    int total = 0;
    for (const int count : *counts)
        total += count;
    return total;
}

QList<QByteArray> OperatorRecords::cookieHeaders(const QByteArray &target) const
{
    std::lock_guard lock(m_mutex);
    // An unseen target yields an empty list, and the lookup adds no entry for it.
    return m_cookieHeaders.value(target);
}

void OperatorRecords::clearCounts()
{
    std::lock_guard lock(m_mutex);
    clearCountsLocked();
}

QList<QByteArray> OperatorRecords::beacons() const
{
    std::lock_guard lock(m_mutex);
    return m_beacons;
}

void OperatorRecords::clearBeacons()
{
    std::lock_guard lock(m_mutex);
    m_beacons.clear();
}
