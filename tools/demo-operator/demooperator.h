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
class DemoOperator
{
public:
    using Header = std::pair<QByteArray, QByteArray>;

    DemoOperator();
    ~DemoOperator();

    DemoOperator(const DemoOperator &) = delete;
    DemoOperator &operator=(const DemoOperator &) = delete;

    // Listens on 127.0.0.1 only, port 0 picking a free one. Returns once the
    // socket accepts connections; false when the port is taken or the server
    // already runs.
    bool start(quint16 port = 0);
    void stop();
    bool isRunning() const;

    // 0 while stopped.
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString origin() const;
    // origin() followed by a path that starts with '/'.
    QUrl url(const QString &pathAndQuery) const;

    // Serves body for this exact request target (path and query, as sent on
    // the request line) to every method, ahead of the built-in site. A
    // Location header among the extra ones makes it a redirect (302).
    void addPage(const QString &pathAndQuery, const QByteArray &contentType,
                 const QByteArray &body, const QList<Header> &extraHeaders = {});
    void removePage(const QString &pathAndQuery);

    // Requests seen for a target as sent on the request line (percent-encoded
    // as the client sent it); an empty method counts every method. The
    // server's own /_demo/ endpoints are not counted.
    int requestCount(const QString &pathAndQuery, const QByteArray &method = {}) const;
    // The Cookie header of each request seen for a target, oldest first; an
    // empty entry for a request that sent none.
    QList<QByteArray> cookieHeaders(const QString &pathAndQuery) const;
    // Forgets the counts and the cookie headers.
    void resetRequestCounts();

    // One line per request on stderr unless quiet.
    void setQuiet(bool quiet);
    bool isQuiet() const;

private:
    struct Private;
    std::unique_ptr<Private> m_impl;
};
