#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>

#include <functional>
#include <mutex>
#include <string>

namespace httplib {
struct Request;
struct Response;
}

// What the demo operator saw: the requests for its site, counted per target
// and method with their Cookie headers, and what pages sent to the beacon
// endpoint. Its own endpoints under /_demo/ serve them as JSON and are not
// counted. Used from the server's threads and the owner's.
class OperatorRecords
{
public:
    static bool isOwnPath(const std::string &path);

    // Counts a request for the site; one for the operator's own endpoints is
    // left out.
    void count(const httplib::Request &req);
    // One of the /_demo/ endpoints, or 404.
    void serve(const httplib::Request &req, httplib::Response &res);

    int requestCount(const QByteArray &target, const QByteArray &method) const;
    QList<QByteArray> cookieHeaders(const QByteArray &target) const;
    void clearCounts();
    QList<QByteArray> beacons() const;
    void clearBeacons();

private:
    void serveBeacon(const httplib::Request &req, httplib::Response &res);
    // One of the records: DELETE empties it, GET reads it as JSON; both under
    // the lock.
    void serveRecord(const httplib::Request &req, httplib::Response &res,
                     const std::function<void()> &clear, const std::function<QByteArray()> &read);
    // Called with the lock held.
    void clearCountsLocked()
    {
        m_counts.clear();
        m_cookieHeaders.clear();
    }
    QByteArray countsJson() const;
    QByteArray cookiesJson() const;

    mutable std::mutex m_mutex;
    // target -> method -> count
    QMap<QByteArray, QMap<QByteArray, int>> m_counts;
    QHash<QByteArray, QList<QByteArray>> m_cookieHeaders;
    // {"received": …, "body": …} per beacon
    QList<QByteArray> m_beacons;
};
