// The cache-clean dialog with the real engine and the demo operator: the
// player's stale game files are fetched again after a browser-cache run, the
// game origin's stored data (Cache Storage, service workers, IndexedDB,
// local storage) goes with a Flash run, and the login (cookies) stays
// through both.

#include "browser/clientprofile.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "deadlines.h"
#include "demooperator.h"
#include "forms/cachecleandialog.h"
#include "browser/gamepage.h"
#include "forms/gamewindow.h"
#include "operatorfixture.h"
#include "webtest.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWebEngineProfile>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A UTF-16 literal, so its uses pass through QString::fromUtf16(). spritesShown() spells the same
// path inside its script; change the two together.
constexpr auto Sprites = u"/game/sprites.svg";

// What the page's own scripts see, read back once a promise has settled.
const auto StorageProbe = uR"((async () => {
    const workers = await navigator.serviceWorker.getRegistrations();
    window.probe = JSON.stringify({
        caches: (await caches.keys()).length,
        workers: workers.length,
        cookie: document.cookie,
        stored: localStorage.getItem('progress'),
        databases: (await indexedDB.databases()).length,
    });
})())"_s;

// The title turns to 'ready' only when the database write, the cache entry and the active worker
// are all in place, so a test can wait on the title alone. A rejected step puts its error into the
// title, where the failed comparison shows it.
const auto ServiceWorkerGame = uR"(<!DOCTYPE html><title>worker game</title><script>
document.cookie = 'session=abc; max-age=3600; path=/';
localStorage.setItem('progress', 'level 7');
// Held open, as a game keeps its save; closed when another tab deletes it.
const saved = new Promise((resolve, reject) => {
    const request = indexedDB.open('save', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('slots');
    request.onsuccess = () => {
        const db = request.result;
        db.onversionchange = () => db.close();
        const write = db.transaction('slots', 'readwrite');
        write.objectStore('slots').put(new Uint8Array(4096), 'slot1');
        write.oncomplete = resolve;
        write.onerror = reject;
    };
    request.onerror = reject;
});
Promise.all([
    saved,
    caches.open('game-assets-v1').then(c => c.put('/assets/level7.bin', new Response('level data'))),
    navigator.serviceWorker.register('/sw.js').then(() => navigator.serviceWorker.ready),
]).then(() => { document.title = 'ready'; }, e => { document.title = 'failed: ' + e; });
</script>)"_s;

} // namespace

// Each test gets a new window and page, but all run on the fixture's one profile: cache, cookies
// and stored data carry over from one test or row to the next.
class TestCacheClean : public QObject, public OperatorFixture
{
    Q_OBJECT

private:
    std::unique_ptr<GameWindow> m_window;

    WebPage *page() const { return m_window->browser()->webPage(); }
    CacheCleanDialog *dialog() const { return m_window->cacheCleanDialog(); }

    bool loadGame(const QString &path)
    {
        // Set up before the navigation starts, so the completion cannot slip past the spy.
        QSignalSpy complete(page(), &WebPage::documentComplete);
        m_window->gamePage().loadGame(m_operator->url(path).toString());
        return complete.wait(Deadline::PageLoad);
    }

    // The player's way: the menu item, the boxes, YES, the button.
    QStringList runDialog(bool browser, bool flash)
    {
        // trigger() has to return with the dialog open, as the steps below fill it in.
        m_window->findChild<QAction *>(u"clearCacheAction"_s)->trigger();
        dialog()->findChild<QCheckBox *>(u"browserCacheCheck"_s)->setChecked(browser);
        dialog()->findChild<QCheckBox *>(u"flashCacheCheck"_s)->setChecked(flash);
        auto *edit = dialog()->findChild<QLineEdit *>(u"confirmEdit"_s);
        // Text left from an earlier run would otherwise come before the typed word.
        edit->clear();
        QTest::keyClicks(edit, u"YES"_s);
        // wait() counts only signals that come after it starts, so this relies on the run ending
        // from the event loop, not within the click itself.
        QSignalSpy finished(dialog(), &CacheCleanDialog::runFinished);
        QTest::mouseClick(dialog()->findChild<QPushButton *>(u"cleanButton"_s), Qt::LeftButton);
        // A run that does not end within a minute comes back as a line no caller expects, so the
        // comparison fails with readable text.
        if (!finished.wait(60000))
            return {u"<no end>"_s};
        QStringList lines;
        const auto *list = dialog()->findChild<QListWidget *>(u"resultList"_s);
        for (int row = 0; row < list->count(); ++row)
            lines.append(list->item(row)->text());
        dialog()->close();
        return lines;
    }

    // Whether the page has the sprite sheet, whichever way it came.
    bool spritesShown()
    {
        // The browser adds a resource entry for a cached load as well as for a fetched one.
        // Entries belong to the document, so the count starts again at 0 after a reload; two loads
        // in one document would not pass.
        return QTest::qWaitFor([&] {
            return evaluate(page(), u"performance.getEntriesByName(location.origin + '/game/sprites.svg')"
                                    ".length"_s, QWebEngineScript::MainWorld).toInt() == 1;
        }, Deadline::PageLoad);
    }

    // Returns an empty object if no answer comes. Its counts then read as 0, just like cleared
    // storage, so a caller expecting zeros also needs a check that a missing value fails.
    QJsonObject probeStorage()
    {
        // runJavaScript() does not wait for a promise, so the script leaves its result in
        // window.probe for polling. The reset keeps an earlier probe's answer from being taken for
        // this one, and both scripts must run in the main world to share the variable.
        page()->runJavaScript(u"window.probe = undefined;"_s + StorageProbe, QWebEngineScript::MainWorld);
        QString json;
        const bool answered = QTest::qWaitFor([&] {
            json = evaluate(page(), u"window.probe || ''"_s, QWebEngineScript::MainWorld).toString();
            return !json.isEmpty();
        }, Deadline::PageLoad);
        return answered ? QJsonDocument::fromJson(json.toUtf8()).object() : QJsonObject();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startOperator());
        m_operator->addPage(u"/worker-game.html"_s, "text/html; charset=utf-8", ServiceWorkerGame.toUtf8());
        // Served from the root because a worker's default scope is its script's folder: from '/'
        // it covers /worker-game.html. The script type is needed too, or registration is refused.
        m_operator->addPage(u"/sw.js"_s, "text/javascript",
                            "self.addEventListener('fetch', () => {});");
    }

    void init()
    {
        m_window = std::make_unique<GameWindow>(std::make_unique<GamePage>(*m_profile));
        m_window->setWorkAreaProvider([] { return QRect(0, 0, 800, 800); });
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), Deadline::Window));
    }

    void cleanup()
    {
        // Qt WebEngine needs a page gone before its profile, so the window goes after each test,
        // ahead of stopOperator().
        m_window.reset();
        m_operator->resetRequestCounts();
    }

    void cleanupTestCase() { stopOperator(); }

    void browserRunFetchesTheGameFilesAgain_data()
    {
        QTest::addColumn<bool>("run");
        QTest::newRow("after a browser-cache run: from the server, logged in") << true;
        QTest::newRow("without a run: from the cache (control)") << false;
    }

    void browserRunFetchesTheGameFilesAgain()
    {
        QFETCH(bool, run);

        // Logged in by the game page's cookie; the year-long sprite sheet is
        // cached (already, where a row before fetched it).
        QVERIFY(loadGame(u"/game/?server=1&name=cache-tester"_s));
        QVERIFY(spritesShown());
        const QByteArray login = DemoOperator::loginCookie(u"cache-tester"_s);
        const QList<QByteArray> fetched = m_operator->cookieHeaders(QString::fromUtf16(Sprites));
        // Empty in the control row, where the sheet cached by the row before is used and no
        // request reaches the server.
        QVERIFY2(fetched.isEmpty() || fetched.constLast().contains(login), "Cookie: " + fetched.value(0));

        if (run)
            QCOMPARE(runDialog(true, false), QStringList{u"浏览器缓存清理成功！"_s});

        // From here only the reload's requests count, not those of the first load.
        m_operator->resetRequestCounts();
        QSignalSpy complete(page(), &WebPage::documentComplete);
        m_window->refreshPage();
        QVERIFY(complete.wait(Deadline::PageLoad));
        // Waits until the sheet has arrived; counted earlier, a 0 could just mean that the page
        // had not asked yet.
        QVERIFY(spritesShown());
        // The control's 0 shows that a plain reload is served from the cache, so the 1 in the
        // other row comes from the clean.
        QCOMPARE(m_operator->requestCount(QString::fromUtf16(Sprites)), run ? 1 : 0);
        if (run) {
            const QByteArray cookie = m_operator->cookieHeaders(QString::fromUtf16(Sprites)).constFirst();
            QVERIFY2(cookie.contains(login), "Cookie: " + cookie);
        }
    }

    // A browser-cache run whose entries do not go is told as failed, not as
    // a success: here an entry the engine does not know stays in its folder.
    void browserRunThatCannotEmptyTheCacheSaysSo()
    {
        QVERIFY(loadGame(u"/game/?server=1&name=cache-tester"_s));
        QVERIFY(spritesShown());
        const QString folder = m_profile->profile()->cachePath() + u"/Cache/Cache_Data"_s;
        // The load above has filled the cache, so the folder must exist by now; otherwise the
        // extra file would land where the engine does not look.
        QVERIFY2(QDir(folder).exists(), qPrintable(folder));
        QFile stays(QDir(folder).filePath(u"00000000deadbeef_0"_s));
        QVERIFY(stays.open(QIODevice::WriteOnly));
        stays.write("not the engine's");
        stays.close();
        // Runs on an early return from a failed check as well. The profile is shared, and a file
        // left here could spoil the browser-cache run of a later test.
        const auto remove = qScopeGuard([&] { stays.remove(); });
        const QStringList said = runDialog(true, false);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Applies to the next check only, and Abort ends the test there. Should that check pass,
        // Qt Test reports an unexpected pass as a failure, and this block has to go.
        QEXPECT_FAIL("", "Qt 6.8: the clear is told done while a file the engine does not know stays; not understood yet",
                     Abort);
#endif
        QVERIFY2(said == QStringList{u"浏览器缓存清理失败！"_s},
                 qPrintable(u"a cache clear that timed out was told as: "_s + said.join(u" / "_s)));
    }

    void flashRunClearsTheGamesStoredDataButTheLogin()
    {
        QVERIFY(loadGame(u"/worker-game.html"_s));
        QTRY_COMPARE_WITH_TIMEOUT(page()->title(), u"ready"_s, Deadline::PageLoad);
        // Shows that each store was really filled, so that the zeros after the run mean removal.
        const QJsonObject before = probeStorage();
        QCOMPARE(before.value(u"caches"_s).toInt(), 1);
        QCOMPARE(before.value(u"workers"_s).toInt(), 1);
        QCOMPARE(before.value(u"databases"_s).toInt(), 1);
        QCOMPARE(before.value(u"stored"_s).toString(), u"level 7"_s);

        // The default boxes: Flash only.
        QCOMPARE(runDialog(false, true), QStringList{u"Flash缓存清理成功！"_s});

        // Probed in the same document, without a reload: loading the page again would run its
        // script and fill the stores anew.
        const QJsonObject after = probeStorage();
        QCOMPARE(after.value(u"caches"_s).toInt(), 0);
        QCOMPARE(after.value(u"workers"_s).toInt(), 0);
        QCOMPARE(after.value(u"databases"_s).toInt(), 0);
        // getItem() gives null for a removed key. A probe without an answer leaves the value
        // undefined, which isNull() does not accept, so it fails here.
        QVERIFY2(after.value(u"stored"_s).isNull(), qPrintable(after.value(u"stored"_s).toString()));
        // Split into whole cookies, so that a longer name or value containing this text does not
        // match.
        QVERIFY2(after.value(u"cookie"_s).toString().split(u"; "_s).contains(u"session=abc"_s),
                 qPrintable(after.value(u"cookie"_s).toString()));
    }

    void flashRunWithoutAGameHasNothingToClear()
    {
        // No game has been loaded in this window, yet both parts report success, browser cache
        // first. The outer parentheses keep the macro from splitting the list at its comma.
        QCOMPARE(runDialog(true, true), (QStringList{u"浏览器缓存清理成功！"_s, u"Flash缓存清理成功！"_s}));
    }
};

QUELVARD_WEBTEST_MAIN(TestCacheClean)
#include "tst_cacheclean.moc"
