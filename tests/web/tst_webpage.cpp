/*
 * Runs the client's web page against pages from the fixture's local operator server: profile
 * slots, cookies, canvas layers, overflow, navigation reports, pop-ups, deciders, window grants,
 * permissions and asynchronous scripts. One set-up step registers the shared pages, and each test
 * or data row then drives a fresh view through a load, a script and a wait for a signal or value.
 * The profile and the pop-up windows are shared by the whole run, so what a row leaves in them can
 * reach the next. Where something must not happen, a test often triggers a later event that does,
 * and checks what came before it. A helper class slows the engine's network thread through Linux
 * scheduling calls, for the one test that depends on write timing.
 */
#include "browser/clientprofile.h"
#include "browser/mainframeguard.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "core/channeltable.h"
#include "deadlines.h"
#include "operatorfixture.h"
#include "platform/openfiles.h"
#include "demooperator.h"
#include "forms/popupbrowserwindow.h"
#include "forms/popupwindows.h"
#include "seen.h"
#include "webtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include <sched.h>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {

// Holds the engine's network thread back for a while: on the CPU it is
// confined to, a busy thread of normal priority runs while it has the idle
// one, so it gets to its work only late, as on a loaded machine. Then it runs
// as before.
class NetworkThreadHeldBack
{
public:
    // Finds the thread, confines it to one CPU at idle priority, then starts a spinning thread on
    // that CPU. When a step fails it returns early with m_holding still false, so the caller has
    // to ask isHolding() before relying on the delay.
    explicit NetworkThreadHeldBack(std::chrono::milliseconds holdFor)
    {
        const QDir tasks(u"/proc/self/task"_s);
        // The directory has one entry per thread of this process, named by its id. A thread that
        // ends between the listing and the open just fails to open and is passed over.
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(task + u"/comm"_s));
            // The kernel keeps at most 15 characters of a thread's name. This one has 14, so it
            // can be compared whole; the trim drops the newline that ends the file.
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "NetworkService")
                m_thread = pid_t(task.toInt());
        }
        // Zero as the id means the calling thread to the scheduling calls, so going on without a
        // found thread would slow the test itself. The mask read here is the calling thread's, and
        // release() later gives it to the network thread.
        if (m_thread == 0 || ::sched_getaffinity(0, sizeof m_all, &m_all) != 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        // Picks the lowest CPU this thread may use: with CPUs 2 and 3 allowed, the set ends up
        // holding only CPU 2. A fixed choice such as CPU 0 could lie outside the allowed set and
        // make the affinity call fail.
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &m_all)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        // SCHED_IDLE and SCHED_OTHER both accept only a static priority of zero, which the empty
        // braces give.
        const sched_param idle{};
        if (::sched_setaffinity(m_thread, sizeof one, &one) != 0
            || ::sched_setscheduler(m_thread, SCHED_IDLE, &idle) != 0)
            return;
        // The mask and the duration are captured by value because they are gone once the
        // constructor returns. The object itself is captured by pointer, which holds only because
        // the destructor joins this thread before any member goes.
        m_busy = std::thread([this, one, holdFor] {
            ::sched_setaffinity(0, sizeof one, &one);
            // The time counts from here, once the spinning thread runs on the shared CPU, and by a
            // clock that changes of the system time do not move.
            const auto until = std::chrono::steady_clock::now() + holdFor;
            // Spins on purpose: a sleep or a yield would leave the CPU free, and the idle thread
            // would get its turn at once.
            while (!m_stop.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < until) {
            }
            // Reached both when the time is up and when the destructor asks for an early stop, so
            // the network thread gets its scheduling back either way.
            release();
        });
        m_holding = true;
    }

    // Ends the hold early if it still lasts. The join returns only after release() has run, so the
    // network thread is back to normal when the scope ends. After an early return of the
    // constructor there is no thread to join; destroying a joinable one would end the process.
    ~NetworkThreadHeldBack()
    {
        m_stop = true;
        if (m_busy.joinable())
            m_busy.join();
    }

    // Tells that the hold was set up, not that it still lasts: it stays true after the time has
    // run out and the thread was released.
    bool isHolding() const { return m_holding; }

private:
    // Runs on the spinning thread, as its last act. It reads only members that were set before
    // that thread started, so it needs no lock.
    void release()
    {
        const sched_param normal{};
        ::sched_setscheduler(m_thread, SCHED_OTHER, &normal);
        ::sched_setaffinity(m_thread, sizeof m_all, &m_all);
    }

    // Zero stands for "not found"; a real thread id is never zero.
    pid_t m_thread = 0;
    cpu_set_t m_all{};
    std::thread m_busy;
    // Written by the destructor and read by the spinning thread. It carries no other data with it,
    // so the relaxed read is enough; the join does the rest of the synchronising.
    std::atomic<bool> m_stop = false;
    bool m_holding = false;
};

// An address outside the engine that a page goes to after the navigation a
// row is about: its report comes after any report of that navigation.
constexpr char ReportedLast[] = "marker:reported-last";

} // namespace

// Qt Test calls the private slots by name: initTestCase() once, then init() and cleanup() around
// each test and each row of its _data function. The helpers therefore sit outside the slots
// section, or they would be run as tests.
class TestWebPage : public QObject, public OperatorFixture
{
    Q_OBJECT

private:
    // Replaced by init() and dropped by cleanup(). A page pointer taken from it is good only until
    // then, and one test calls init() midway, which ends the earlier pointers too.
    std::unique_ptr<WebView> m_view;
    // Lives as long as the test object, so a written file is still there while a page that shows
    // it is open; the directory is deleted with the object.
    QTemporaryDir m_files;

    // Returns the view's page once its document is complete, or null when that takes too long, so
    // callers check the pointer first. Pointing the check at the caller's QVERIFY matters: a
    // failed check inside a helper would only leave the helper.
    WebPage *load(const QString &path)
    {
        WebPage *page = m_view->webPage();
        // The spy has to exist before the navigation starts, or a quick completion could go
        // uncounted and the wait would run to its limit.
        QSignalSpy complete(page, &WebPage::documentComplete);
        page->navigate(m_operator->url(path).toString());
        if (!complete.wait(Deadline::PageLoad))
            return nullptr;
        return page;
    }

    // Writes `body` to a file of the test's own and loads it.
    WebPage *loadFile(const QString &name, const QByteArray &body)
    {
        QFile file(m_files.filePath(name));
        // A short write counts as a failure as well, so a test never goes on with half a page.
        if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size())
            return nullptr;
        // QFile buffers what is written; closing flushes it, so the engine reads the whole body.
        file.close();
        WebPage *page = m_view->webPage();
        QSignalSpy complete(page, &WebPage::documentComplete);
        page->load(QUrl::fromLocalFile(file.fileName()));
        if (!complete.wait(Deadline::PageLoad))
            return nullptr;
        return page;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startOperator());
        const QByteArray body = "<body><div style=\"height:3000px\">tall</div>";
        // The two pages differ in the doctype: with it the engine uses standards mode, without it
        // quirks mode. The body is 3000 pixels tall in a view of 300, so there is something to
        // scroll.
        m_operator->addPage(u"/standards.html"_s, "text/html", "<!DOCTYPE html><title>s</title>" + body);
        m_operator->addPage(u"/quirks.html"_s, "text/html", "<title>q</title>" + body);
        m_operator->addPage(u"/opener.html"_s, "text/html",
                            "<!DOCTYPE html><title>Opener</title><p>opens windows</p>");
        m_operator->addPage(u"/popup.html"_s, "text/html",
                            "<!DOCTYPE html><title>Pop-up page</title><p>popup</p>");
        // The same text appears in beforeNavigateGivesTheRawAddress_data(), which compares reports
        // with it character by character; change both together.
        const QByteArray marked = "client://loadgame|http://games.test/play?server=1";
        // Each page that navigates goes on to the marker address after.
        const QByteArray marker = ReportedLast;
        // The marker is set from a timer started after the marked address was assigned, so the two
        // are separate navigations and are reported in that order.
        m_operator->addPage(u"/frame-navigates.html"_s, "text/html",
                            "<!DOCTYPE html><script>setTimeout(function () { location.href = '" + marked
                                + "'; setTimeout(function () { location.href = '" + marker
                                + "'; }, 0); }, 50);</script>");
        // Frames are created in document order, so the marked one comes before the marker here
        // without any script.
        m_operator->addPage(u"/with-marked-frame.html"_s, "text/html",
                            "<!DOCTYPE html><title>f</title><iframe src=\"" + marked + "\"></iframe><iframe src=\""
                                + marker + "\"></iframe>");
        m_operator->addPage(u"/marks-on-load.html"_s, "text/html",
                            "<!DOCTYPE html><script>location.href = '" + marker + "';</script>");
        // The frame is served by the same server under the name localhost, while the page comes
        // from the operator's own origin. The differing hosts let the test tell whether the frame
        // or the page is named as sender.
        m_operator->addPage(u"/with-frame.html"_s, "text/html",
                            "<!DOCTYPE html><title>f</title><iframe src=\"http://localhost:"
                                + QByteArray::number(m_operator->port()) + "/frame-navigates.html\"></iframe>");
        m_operator->addPage(u"/canvas.html"_s, "text/html", "<!DOCTYPE html><canvas id=\"c\"></canvas>");
        // The relative address keeps the frame in the page's own origin; otherwise the test's
        // script could not reach into frames[0].document.
        m_operator->addPage(u"/canvas-in-frame.html"_s, "text/html",
                            "<!DOCTYPE html><iframe src=\"/canvas.html\"></iframe>");
        m_operator->addPage(u"/canvas-own-rule.html"_s, "text/html",
                            "<!DOCTYPE html><style>canvas { will-change: auto; }</style><canvas id=\"c\"></canvas>");
        m_operator->addPage(u"/no-canvas.html"_s, "text/html", "<!DOCTYPE html><div id=\"c\">text</div>");
        m_operator->addPage(u"/canvas-strict.html"_s, "text/html", "<!DOCTYPE html><canvas id=\"c\"></canvas>",
                            {{"Content-Security-Policy", "style-src 'none'"}});
        // As the client does where pages are painted in software.
        m_profile->layerCanvases();
        // init() hands each new page to m_popups, so this has its place here, ahead of the first
        // test.
        openPopupWindows();
    }

    // Also called by hand in permissionsAreDeniedUnlessAllowed(). Assigning over m_view then
    // builds the new view first and destroys the old one after, with its page's settings and
    // permissions.
    void init()
    {
        m_view = std::make_unique<WebView>(*m_profile);
        // Watched before anything is loaded, so a window asked for by the very first script is
        // already handled.
        m_popups->watch(m_view->webPage());
        m_view->resize(400, 300);
        m_view->show();
    }

    // Runs after a failed check too, since a failure only returns from the test function. That
    // keeps a view or pop-up of one row from being counted in the next.
    void cleanup()
    {
        m_view.reset();
        closeWindows();
    }

    void cleanupTestCase() { stopOperator(); }

    // The fixture's profile holds slot 0, so a second one gets slot 1 with storage of its own. The
    // test then looks at the slot's lock at the moment the engine's profile is destroyed, and last
    // checks that slot 1 is given out again.
    void clientsRunningAtOnceGetTheirOwnProfiles()
    {
        QCOMPARE(m_profile->slot(), 0);
        const QString slotLock = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                + u"/profile-1.lock"_s;
        // Three outcomes: empty if the signal never came, true if the lock was still held, false
        // if it was free. A plain bool would hide the first.
        std::optional<bool> slotHeldAsTheEngineLetGo;
        {
            // The scope's end destroys the second client, and the lambda below runs during that,
            // so it may use the test's locals by reference.
            ClientProfile second;
            QCOMPARE(second.slot(), 1);
            QVERIFY(second.profile()->persistentStoragePath()
                    != m_profile->profile()->persistentStoragePath());
            QVERIFY(QFile::exists(slotLock));
            // Emitted once the engine's profile itself has gone.
            connect(second.profile(), &QObject::destroyed, this, [&] {
                QLockFile probe(slotLock);
                // With zero, no age makes the lock count as stale, so a held lock is not broken by
                // the probe. The attempt below does not wait, and a lock it does get is given back
                // when the probe goes.
                probe.setStaleLockTime(0);
                slotHeldAsTheEngineLetGo = !probe.tryLock(0);
            });
        }
        QVERIFY2(slotHeldAsTheEngineLetGo.has_value(), "the engine's profile went with its client");
        QVERIFY2(*slotHeldAsTheEngineLetGo,
                 "the slot was free while the engine still held its storage");
        // A slot is free again once its client has gone.
        ClientProfile third;
        QCOMPARE(third.slot(), 1);
    }

    // The third column is the computed will-change value: "transform" where the client's rule
    // applies, and "auto", the property's initial value, where it does not.
    void canvasesGetLayers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("willChange");

        const QString inPage = u"document.getElementById('c')"_s;
        QTest::newRow("canvas of the page") << u"/canvas.html"_s << inPage << u"transform"_s;
        QTest::newRow("canvas in a frame")
            << u"/canvas-in-frame.html"_s << u"frames[0].document.getElementById('c')"_s << u"transform"_s;
        // The rule is the client's, not the page's: a page that allows no
        // styles of its own does not refuse it.
        QTest::newRow("page refusing inline styles") << u"/canvas-strict.html"_s << inPage << u"transform"_s;
        QTest::newRow("the page's own rule decides") << u"/canvas-own-rule.html"_s << inPage << u"auto"_s;
        QTest::newRow("other elements untouched") << u"/no-canvas.html"_s << inPage << u"auto"_s;
    }

    void canvasesGetLayers()
    {
        QFETCH(QString, path);
        QFETCH(QString, element);
        QFETCH(QString, willChange);

        WebPage *page = load(path);
        QVERIFY(page);
        // Asks for the computed style, so it sees the outcome of all rules together. The first row
        // evaluates getComputedStyle(document.getElementById('c')).willChange and expects
        // "transform".
        QCOMPARE(evaluate(page, u"getComputedStyle("_s + element + u").willChange"_s, QWebEngineScript::MainWorld)
                     .toString(),
                 willChange);
    }

    // The login a page set a moment before the end is written before the
    // profile has gone, however far behind the engine's network thread is.
    void cookiesAreWrittenBeforeTheProfileGoes()
    {
        // Max-Age makes this a persistent cookie. A session cookie would not outlive the profile,
        // and the last comparison would have nothing to find.
        m_operator->addPage(u"/sets-cookie.html"_s, "text/html", "<!DOCTYPE html><title>c</title>",
                            {{"Set-Cookie", "kept=yes; Max-Age=600; Path=/"}});
        m_operator->addPage(u"/sends-cookie.html"_s, "text/html", "<!DOCTYPE html><title>c</title>");
        // The page is a local of the lambda, so it is gone before the profile is reset; Qt
        // WebEngine wants pages destroyed before their profile. A load counts only if the signal
        // came and its first argument says it succeeded.
        const auto loadIn = [this](ClientProfile &profile, const QString &path) {
            QWebEnginePage page(profile.profile());
            QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
            page.load(m_operator->url(path));
            return loaded.wait(Deadline::PageLoad) && loaded.first().first().toBool();
        };

        auto second = std::make_unique<ClientProfile>();
        QCOMPARE(second->slot(), 1);
        // The path is taken while the profile exists, because it is needed again after the profile
        // has gone.
        const auto cookies =
            QFileInfo(QDir(second->profile()->persistentStoragePath()).filePath(u"Cookies"_s)).filesystemFilePath();
        QVERIFY(loadIn(*second, u"/sets-cookie.html"_s));
        // Waits until the file is really open. Without this the later check for "not open" could
        // pass simply because the engine had not opened it yet. An empty optional equals neither
        // answer, so it fails both checks.
        QTRY_COMPARE_WITH_TIMEOUT(isOpenInThisProcess(cookies), std::optional<bool>(true), Deadline::PageLoad);
        {
            NetworkThreadHeldBack heldBack(std::chrono::seconds(1));
            QVERIFY2(heldBack.isHolding(), "the engine's network thread was not found or not held back");
            // The network thread is slowed at this point, so the reset has to wait for it. The
            // check below does not poll: the file must be closed by the time the reset returns.
            second.reset();
            QCOMPARE(isOpenInThisProcess(cookies), std::optional<bool>(false));
        }

        // The next client of the slot sends it.
        m_operator->resetRequestCounts();
        // Takes slot 1 again, and with it the stored cookies. Only the name and value travel back
        // in the request, hence "kept=yes" without the attributes.
        ClientProfile next;
        QCOMPARE(next.slot(), 1);
        QVERIFY(loadIn(next, u"/sends-cookie.html"_s));
        QCOMPARE(m_operator->cookieHeaders(u"/sends-cookie.html"_s), QList<QByteArray>{"kept=yes"});
    }

    // Each row names the one element that gets "hidden"; the empty string for the other says that
    // its inline style stays untouched. Qt compares a null string equal to an empty one.
    void overflowRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("rootOverflow");
        QTest::addColumn<QString>("bodyOverflow");
        QTest::newRow("standards mode: root element") << u"/standards.html"_s << u"hidden"_s << QString();
        QTest::newRow("quirks mode: body") << u"/quirks.html"_s << QString() << u"hidden"_s;
    }

    void overflowRule()
    {
        QFETCH(QString, path);
        QFETCH(QString, rootOverflow);
        QFETCH(QString, bodyOverflow);

        WebPage *page = load(path);
        QVERIFY(page);
        // Shared with the callback rather than captured by reference: if the wait runs out, the
        // test returns, and an answer that comes later still has somewhere to write.
        auto applied = std::make_shared<bool>(false);
        page->applyOverflowRule([applied] { *applied = true; });
        QTRY_VERIFY_WITH_TIMEOUT(*applied, Deadline::Script);
        // Reads the inline style, not the computed one, so the check shows which element the rule
        // was set on.
        QCOMPARE(evaluate(page, u"document.documentElement.style.overflow"_s).toString(), rootOverflow);
        QCOMPARE(evaluate(page, u"document.body.style.overflow"_s).toString(), bodyOverflow);
    }

    // ORIGIN and LOCALHOST are placeholders that the test replaces with the server's addresses. An
    // empty script means that the page's frames navigate by themselves while it loads.
    void beforeNavigateGivesTheRawAddress_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("isMainFrame");
        QTest::addColumn<QString>("sender");

        const QString marked = u"client://loadgame|http://games.test/play?server=1"_s;
        QTest::newRow("page goes to an address the engine refuses")
            << u"/opener.html"_s
            << u"location.href = '%1'; setTimeout(function () { location.href = '%2'; }, 0);"_s.arg(
                   marked, QLatin1StringView(ReportedLast))
            << marked << true << u"ORIGIN"_s;
        QTest::newRow("frame from another host goes there")
            << u"/with-frame.html"_s << QString() << marked << false << u"LOCALHOST"_s;
        QTest::newRow("frame created with that address")
            << u"/with-marked-frame.html"_s << QString() << marked << false << u"ORIGIN"_s;
        // Any frame or window may have set the page's location: the sender
        // is the document the engine names as having started the request.
        QTest::newRow("page follows a web address: the engine names the page")
            << u"/opener.html"_s << u"location.href = '/marks-on-load.html';"_s << u"ORIGIN/marks-on-load.html"_s
            << true << u"ORIGIN"_s;
    }

    void beforeNavigateGivesTheRawAddress()
    {
        QFETCH(QString, path);
        QFETCH(QString, script);
        QFETCH(QString, address);
        QFETCH(bool, isMainFrame);
        QFETCH(QString, sender);
        const QString localhost = u"http://localhost:%1"_s.arg(m_operator->port());
        address.replace(u"ORIGIN"_s, m_operator->origin());
        sender.replace(u"ORIGIN"_s, m_operator->origin()).replace(u"LOCALHOST"_s, localhost);

        WebPage *page = m_view->webPage();
        // Made before the load because in the frame rows the reports can come while the page is
        // still loading.
        QSignalSpy navigations(page, &WebPage::beforeNavigate);
        QVERIFY(load(path));
        if (!script.isEmpty())
            page->runScript(script);

        const auto reports = [&] {
            QStringList seen;
            for (const QList<QVariant> &arguments : std::as_const(navigations)) {
                if (arguments.at(0).toString() == address)
                    seen.append(u"%1 %2"_s.arg(arguments.at(1).toBool() ? u"main"_s : u"frame"_s,
                                               arguments.at(2).toUrl().toString()));
            }
            return seen;
        };
        // A second report of the row's navigation would come before the marker's.
        const auto markerReported = [&] {
            return std::any_of(navigations.cbegin(), navigations.cend(), [](const QList<QVariant> &arguments) {
                return arguments.at(0).toString() == QLatin1StringView(ReportedLast);
            });
        };
        QTRY_VERIFY2_WITH_TIMEOUT(markerReported(),
                                  qPrintable(u"the marker was not reported; the row's address was: "_s
                                             + reports().join(u", "_s)),
                                  Deadline::PageLoad);
        // Compares the whole list, so a missing report, a wrong sender and a second report all
        // fail.
        QCOMPARE(reports(), QStringList{u"%1 %2"_s.arg(isMainFrame ? u"main"_s : u"frame"_s, sender)});
    }

    void popups_data()
    {
        QTest::addColumn<bool>("fromFile"); // the opener is a local file, else a web page
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        // Each refused row reaches the client: the engine would open it.
        QTest::newRow("http opens") << false << u"ORIGIN/popup.html"_s << true;
        // The engine refuses a file from a web page itself; a local page gets
        // as far as the client.
        QTest::newRow("file does not open") << true << u"file:///etc/hostname"_s << false;
        // No dialog: one would wait for a click, not fail, if the window came.
        QTest::newRow("javascript does not open")
            << false << u"javascript:void(document.title = 1)"_s << false;
        QTest::newRow("data does not open") << false << u"data:text/html,<p>x</p>"_s << false;
    }

    void popups()
    {
        QFETCH(bool, fromFile);
        QFETCH(QString, address);
        QFETCH(bool, opens);
        address.replace(u"ORIGIN"_s, m_operator->origin());

        WebPage *page = fromFile ? loadFile(u"opener.html"_s, "<!DOCTYPE html><title>Opener</title>")
                                 : load(u"/opener.html"_s);
        QVERIFY(page);
        // Opened as the launcher's link buttons open theirs: by a script of
        // the client's, in a page that may open windows without a gesture.
        page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        // Made after the opener has loaded and before the script runs, so it counts only the
        // windows of this row.
        QSignalSpy opened(m_popups.get(), &PopupWindows::opened);
        if (!opens) {
            // Then a window that opens: the refused one would have come first.
            const QString marker = m_operator->url(u"/popup.html?opened-after"_s).toString();
            // Both requests are made in one script with the refused address first. Once the
            // marker's window is there, the list must hold that address alone.
            page->runScript(openWindowScript(address) + openWindowScript(marker));
            QTRY_COMPARE_WITH_TIMEOUT(requestedAddresses(*m_popups), QStringList{marker}, Deadline::PageLoad);
            QCOMPARE(opened.count(), 1);
            return;
        }
        page->runScript(openWindowScript(address));
        QVERIFY(opened.wait(Deadline::PageLoad));
        // value(0) gives null on an empty list, where indexing would be out of range; the next
        // line catches it.
        PopupBrowserWindow *popup = m_popups->windows().value(0);
        QVERIFY(popup);
        QTRY_COMPARE_WITH_TIMEOUT(popup->windowTitle(), u"Pop-up page"_s, Deadline::PageLoad);
        QCOMPARE(popup->hostText(), u"127.0.0.1:%1"_s.arg(m_operator->port()));
        // The pop-up closes itself when its page asks to.
        QPointer<PopupBrowserWindow> guard(popup);
        popup->page()->runScript(u"window.close()"_s);
        // The QPointer turns null when the window is deleted, which is the condition waited for.
        // The plain pointer must not be used from here on.
        QTRY_VERIFY2_WITH_TIMEOUT(guard.isNull(), qPrintable(widgetSeen(guard)), Deadline::Window);
    }

    // A link button's window grant is for the document shown when it was
    // given: a new document's load ends it, though the script still runs.
    // Every owner of a page adds its deciders: none replaces another. Takers
    // are asked before guards, whenever they were added; the first that
    // does not pass decides, and a guard's refusal is logged.
    void decidersAreAskedInOrderTakersFirst()
    {
        WebPage *page = load(u"/standards.html"_s);
        QVERIFY(page);
        QStringList asked;
        // Builds a decider that notes its name and the path, then gives its verdict for one path
        // and passes the rest. Other stages of a navigation pass unnoted, so a decider adds one
        // entry per request.
        const auto decider = [&asked](const QString &name, const QString &decides, MainFrameGuard::Verdict verdict) {
            return [&asked, name, decides, verdict](const MainFrameGuard::Navigation &navigation) {
                if (navigation.seen != MainFrameGuard::Seen::Request)
                    return MainFrameGuard::Verdict::Pass;
                const QString path = navigation.request.destination.path();
                asked.append(name + u' ' + path);
                return path == decides ? verdict : MainFrameGuard::Verdict::Pass;
            };
        };
        using enum MainFrameGuard::Verdict;
        // The null path never equals a request's path, so this guard only records. The taker is
        // added last yet expected first, which is what shows the order.
        page->guard()->addGuard(decider(u"guard 1"_s, {}, Pass));
        page->guard()->addGuard(decider(u"guard 2"_s, u"/quirks.html"_s, Refuse));
        page->guard()->addTaker(decider(u"taker"_s, u"/popup.html"_s, Take));
        QSignalSpy shown(page, &QWebEnginePage::urlChanged);

        page->runScript(u"location.href = '/popup.html';"_s);
        QTRY_COMPARE_WITH_TIMEOUT(asked, QStringList{u"taker /popup.html"_s}, Deadline::PageLoad);
        // The expectation has to be set before the navigation that logs the message; Qt Test fails
        // the test if the message does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Refused to show .*/quirks.html in the place of"_s));
        page->runScript(u"location.href = '/quirks.html';"_s);
        // One entry came from /popup.html, where the taker decided and no guard was asked.
        // /quirks.html adds three: the taker and guard 1 pass, guard 2 refuses. That makes 1 + 3 =
        // 4.
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 4, Deadline::PageLoad);
        QCOMPARE(asked.mid(1), (QStringList{u"taker /quirks.html"_s, u"guard 1 /quirks.html"_s,
                                            u"guard 2 /quirks.html"_s}));
        // Then one that all pass: it is the first the page shows.
        QSignalSpy complete(page, &WebPage::documentComplete);
        page->runScript(u"location.href = '/opener.html';"_s);
        QVERIFY(complete.wait(Deadline::PageLoad));
        QCOMPARE(page->url(), m_operator->url(u"/opener.html"_s));
        // The spy was made after the first load, so a count of one means that neither the taken
        // nor the refused address was ever shown.
        QCOMPARE(shown.count(), 1);
    }

    void windowGrantEndsWithItsDocument()
    {
        WebPage *page = load(u"/opener.html"_s);
        QVERIFY(page);
        const QUrl granted = m_operator->url(u"/popup.html?granted"_s);
        // The script holds the renderer: its answer comes after the next load starts.
        page->runWindowScript(u"const end = Date.now() + 3000; while (Date.now() < end) {}"_s, granted);
        // The grant is in force as soon as the call returns, while its script still keeps the
        // renderer busy.
        QVERIFY(page->settings()->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows));
        // Set by the first loadStarted only; later ones leave it alone. It ends up true if windows
        // may still be opened or if the old grant can still be taken.
        std::optional<bool> grantedToTheNext;
        connect(page, &QWebEnginePage::loadStarted, this, [&] {
            if (!grantedToTheNext)
                grantedToTheNext = page->settings()->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows)
                    || page->takeWindowGrant(granted, false);
        });
        page->navigate(m_operator->url(u"/standards.html"_s).toString());
        // The limit has to outlast the three seconds for which the script blocks the renderer,
        // with room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(grantedToTheNext.has_value(), 15000);
        QVERIFY2(!*grantedToTheNext, "the old document's window grant outlived it into the next load");
    }

    void permissionsAreDeniedUnlessAllowed_data()
    {
        using Permission = WebPage::Permission;
        QTest::addColumn<QList<Permission>>("allowed");
        QTest::addColumn<bool>("grantedBefore"); // another view of the profile was granted it first
        QTest::addColumn<bool>("granted");
        QTest::newRow("nothing allowed") << QList<Permission>{} << false << false;
        QTest::newRow("another one allowed") << QList<Permission>{Permission::MouseLock} << false << false;
        QTest::newRow("geolocation allowed") << QList<Permission>{Permission::Geolocation} << false << true;
        // Answers are not remembered: the request after a grant is asked again.
        QTest::newRow("nothing allowed after a grant") << QList<Permission>{} << true << false;
    }

    void permissionsAreDeniedUnlessAllowed()
    {
        QFETCH(QList<WebPage::Permission>, allowed);
        QFETCH(bool, grantedBefore);
        QFETCH(bool, granted);
        // PERMISSION_DENIED is error code 1; a granted request ends with a
        // position, or without one (2, 3: there is no position source here).
        const auto askForThePosition = [this] {
            // Goes through m_view each time, so after init() below the same lambda asks from the
            // new view.
            WebPage *page = load(u"/opener.html"_s);
            if (!page)
                return u"<the page did not load>"_s;
            // The answer is left on the page's window object and polled from the main world, since
            // it comes through a callback. The three-second timeout makes a granted request end
            // even without a position.
            page->runScript(u"window.answer = 'none';"
                            "navigator.geolocation.getCurrentPosition("
                            "  function () { window.answer = 'granted'; },"
                            "  function (e) { window.answer = 'denied ' + e.code; },"
                            "  {timeout: 3000});"_s);
            QString answer;
            const bool answered = QTest::qWaitFor([&] {
                answer = evaluate(page, u"window.answer"_s, QWebEngineScript::MainWorld).toString();
                return answer != u"none"_s;
            }, Deadline::Script);
            return answered ? answer : u"none"_s;
        };
        if (grantedBefore) {
            m_view->webPage()->allowPermission(WebPage::Permission::Geolocation);
            const QString first = askForThePosition();
            // Only a refusal gives code 1. An answer such as "denied 2" means that the permission
            // was granted and no position was found, which is enough here.
            QVERIFY2(first != u"none"_s && first != u"denied 1"_s, qPrintable(u"first answer: "_s + first));
            init(); // a view of its own, as the next window of the client
        }
        for (const WebPage::Permission permission : allowed)
            m_view->webPage()->allowPermission(permission);
        const QString answer = askForThePosition();
        QVERIFY2(answer != u"none"_s, "the page got no answer");
        if (granted)
            QVERIFY2(answer != u"denied 1"_s, qPrintable(answer));
        else
            QCOMPARE(answer, u"denied 1"_s);
    }

    // For a failure the value is the error as text, name and message, such as "Error: refused".
    // The last row expects "undefined" because the test sets pageSecret among the page's own
    // scripts.
    void asyncScriptResults_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("fulfilled");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("a plain value") << u"40 + 2"_s << true << QVariant(42);
        QTest::newRow("a promise that settles later")
            << u"new Promise(resolve => setTimeout(() => resolve('later'), 100))"_s << true
            << QVariant(u"later"_s);
        QTest::newRow("a rejected promise")
            << u"Promise.reject(new Error('refused'))"_s << false << QVariant(u"Error: refused"_s);
        QTest::newRow("a throwing expression")
            << u"(() => { throw new TypeError('broken'); })()"_s << false
            << QVariant(u"TypeError: broken"_s);
        QTest::newRow("runs apart from the page's own scripts")
            << u"typeof window.pageSecret"_s << true << QVariant(u"undefined"_s);
    }

    void asyncScriptResults()
    {
        QFETCH(QString, expression);
        QFETCH(bool, fulfilled);
        QFETCH(QVariant, value);

        WebPage *page = load(u"/opener.html"_s);
        QVERIFY(page);
        page->runScript(u"window.pageSecret = 'page';"_s);
        // Counts the calls instead of noting that one came, so that a repeated answer shows up
        // below.
        int answers = 0;
        bool gotFulfilled = false;
        QVariant got;
        page->runAsyncScript(expression, [&](bool ok, const QVariant &result) {
            ++answers;
            gotFulfilled = ok;
            got = result;
        });
        QTRY_COMPARE_WITH_TIMEOUT(answers, 1, Deadline::Script);
        QCOMPARE(gotFulfilled, fulfilled);
        // Compared as text: a script number may arrive as an integer or a double, and 42 reads the
        // same from both.
        QCOMPARE(got.toString(), value.toString());
        // Once only: a second answer would come before that of a script
        // started after.
        bool laterAnswered = false;
        page->runAsyncScript(u"'later'"_s, [&](bool, const QVariant &) { laterAnswered = true; });
        QTRY_VERIFY2_WITH_TIMEOUT(laterAnswered, "a script started after got no answer", Deadline::Script);
        QCOMPARE(answers, 1);
        // Nor can the page's scripts reach the client's channel.
        QCOMPARE(evaluate(page, u"typeof window.quelvardChannelObjects"_s, QWebEngineScript::MainWorld),
                 QVariant(u"undefined"_s));
    }

    void asyncScriptOfADocumentThatGoesIsNotFulfilled()
    {
        WebPage *page = load(u"/opener.html"_s);
        QVERIFY(page);
        int answers = 0;
        // Starts as true, the opposite of what is expected, so the last check passes only if the
        // callback really reported a failure.
        bool gotFulfilled = true;
        page->runAsyncScript(u"new Promise(() => {})"_s, [&](bool ok, const QVariant &) {
            ++answers;
            gotFulfilled = ok;
        });
        // The promise never settles, so only the departure of its document can bring the answer,
        // and it must come exactly once.
        QVERIFY(load(u"/popup.html"_s));
        QTRY_COMPARE_WITH_TIMEOUT(answers, 1, Deadline::Script);
        QVERIFY(!gotFulfilled);
    }
};

// The class uses Q_OBJECT inside a source file, so the moc output has to be included after its
// definition.
QUELVARD_WEBTEST_MAIN(TestWebPage)
#include "tst_webpage.moc"
