#pragma once

#include "demooperator.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace httplib {
struct Request;
struct Response;
}

// The demo operator's site: the pages a test added, ahead of everything else,
// then the downloads, the lobby's login and the built-in pages and game.
// Answers from the server's threads.
class SiteRoutes
{
public:
    // Serves a request whose target a test added a page for; false for any
    // other.
    bool serveFixture(const httplib::Request &req, httplib::Response &res) const;
    // The site itself: a download, the login, a built-in page or 404.
    void serve(const httplib::Request &req, httplib::Response &res) const;

    void addPage(const QByteArray &target, const QByteArray &contentType, const QByteArray &body,
                 const QList<DemoOperator::Header> &headers);
    void removePage(const QByteArray &target);

    // The lobby and the game get the bench's scripts.
    void setAutoEnter(bool on) { m_autoEnter = on; }
    bool autoEnters() const { return m_autoEnter; }
    // The game from a folder instead of the built-in one: /game/ is its
    // index.html, /game/NAME its file NAME. Set before serving.
    void setGameFolder(const QString &folder) { m_gameFolder = folder; }
    // While set, slow answers in progress end at their next piece, and held
    // ones go; a stop forgets what was held.
    void setStopping(bool stopping);

    // Answers for this path, whatever the query, wait until released; an
    // empty path holds none.
    void holdAnswers(const QByteArray &path);
    void releaseAnswers() { holdAnswers({}); }
    // Returns once the request's answer is no longer held.
    void waitWhileHeld(const httplib::Request &req) const;

private:
    struct Fixture
    {
        QByteArray contentType;
        QByteArray body;
        QList<DemoOperator::Header> headers;
    };

    bool serveDownload(const httplib::Request &req, httplib::Response &res) const;
    void serveLogin(const httplib::Request &req, httplib::Response &res) const;
    void servePage(const httplib::Request &req, httplib::Response &res) const;
    bool serveGameFolder(const QByteArray &path, const httplib::Request &req, httplib::Response &res) const;

    std::atomic<bool> m_autoEnter { false };
    std::atomic<bool> m_stopping { false };
    QString m_gameFolder;
    mutable std::mutex m_mutex;
    QHash<QByteArray, Fixture> m_fixtures;
    QByteArray m_heldPath;
    mutable std::condition_variable m_heldChanged;
};
