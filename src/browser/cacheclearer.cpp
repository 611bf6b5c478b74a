#include "browser/cacheclearer.h"

#include "browser/webpage.h"
#include "core/cacheentryfiles.h"
#include "core/logging.h"
#include "core/pagesecurity.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWebEngineProfile>

using namespace Qt::StringLiterals;

namespace {

constexpr int PollInterval = 100;
// How long a cache clear may take before it counts as failed, where the engine
// does not say when it is done.
constexpr int HttpCacheTimeout = 20000;

// Runs in the client's world of the game page: all that the game's origin
// keeps in the browser but its cookies (the login). Cache Storage and
// service workers exist only in a secure context. A database the game holds
// open is told to close (versionchange) and goes once it is closed.
const auto ClearGameStorageScript = uR"((async function () {
    let removed = 0;
    if (window.isSecureContext && window.caches) {
        for (const name of await caches.keys()) {
            if (await caches.delete(name))
                ++removed;
        }
    }
    if (window.isSecureContext && navigator.serviceWorker) {
        for (const registration of await navigator.serviceWorker.getRegistrations()) {
            if (await registration.unregister())
                ++removed;
        }
    }
    if (window.indexedDB && indexedDB.databases) {
        for (const database of await indexedDB.databases()) {
            removed += await new Promise(resolve => {
                const request = indexedDB.deleteDatabase(database.name);
                request.onsuccess = () => resolve(1);
                request.onblocked = () => resolve(1);
                request.onerror = () => resolve(0);
            });
        }
    }
    if (navigator.storage && navigator.storage.getDirectory) {
        const root = await navigator.storage.getDirectory();
        for await (const name of root.keys()) {
            await root.removeEntry(name, { recursive: true });
            ++removed;
        }
    }
    for (const area of [localStorage, sessionStorage]) {
        removed += area.length;
        area.clear();
    }
    return removed;
})())"_s;

} // namespace

EngineCacheClearer::EngineCacheClearer(QWebEngineProfile *profile, WebPage *gamePage, QObject *parent)
    : QObject(parent)
    , m_profile(profile)
    , m_gamePage(gamePage)
{
}

void EngineCacheClearer::clearHttpCache(Done done)
{
    if (!m_profile) {
        done(false);
        return;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    connect(m_profile, &QWebEngineProfile::clearHttpCacheCompleted, this, [done] { done(true); },
            Qt::SingleShotConnection);
    m_profile->clearHttpCache();
#else
    // Nothing says when the engine is done: watch the entries that exist now
    // go. New ones that a running game writes meanwhile do not count.
    const QString folder = CacheEntryFiles::entryFolder(m_profile->cachePath());
    const CacheEntryFiles before = CacheEntryFiles::snapshot(folder);
    m_profile->clearHttpCache();

    auto *poll = new QTimer(this);
    poll->setInterval(PollInterval);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto check = [poll, folder, before, elapsed, done] {
        const bool gone = before.goneFrom(folder);
        if (!gone && elapsed.elapsed() < HttpCacheTimeout)
            return;
        if (gone)
            qCDebug(lcCache) << "The HTTP cache's" << before.size() << "entries went in"
                             << elapsed.elapsed() << "ms";
        else
            qCWarning(lcCache) << "The HTTP cache still holds entries after" << HttpCacheTimeout << "ms";
        poll->stop();
        poll->deleteLater();
        done(gone);
    };
    connect(poll, &QTimer::timeout, this, check);
    poll->start();
#endif
}

void EngineCacheClearer::clearGameStorage(Done done)
{
    // No game, or a document of no web origin: nothing of a game to clear.
    if (!m_gamePage || !isWebAddress(m_gamePage->url())) {
        done(true);
        return;
    }
    m_gamePage->runAsyncScript(ClearGameStorageScript, [done](bool fulfilled, const QVariant &value) {
        if (fulfilled)
            qCInfo(lcCache) << "Removed" << value.toInt()
                            << "caches, service workers, databases, files and stored items of the game";
        else
            qCWarning(lcCache).noquote() << "Clearing the game's storage failed:" << value.toString();
        done(fulfilled);
    });
}
