#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWebEngineProfile;
class WebPage;

// What the cache-clean dialog clears. Each clear reports its outcome once,
// later or at once; one that hangs may never report, so the caller keeps
// its own deadline. Cookies (the login) are never touched.
class CacheClearer
{
public:
    using Done = std::function<void(bool cleared)>;

    virtual ~CacheClearer() = default;

    // The profile's HTTP cache: every cached file of every site.
    virtual void clearHttpCache(Done done) = 0;
    // All the game origin stores but its cookies: Cache Storage, service
    // workers, IndexedDB, its private files, local and session storage.
    virtual void clearGameStorage(Done done) = 0;
};

// The clears on the client's engine: the profile's disk cache, and the
// storage of the origin the game page shows.
class EngineCacheClearer : public QObject, public CacheClearer
{
    Q_OBJECT

public:
    EngineCacheClearer(QWebEngineProfile *profile, WebPage *gamePage, QObject *parent = nullptr);

    void clearHttpCache(Done done) override;
    void clearGameStorage(Done done) override;

private:
    QPointer<QWebEngineProfile> m_profile;
    QPointer<WebPage> m_gamePage;
};
