/*
 * Drives a GameWindow against pages served by a local test operator, and checks the window, the
 * page and the operator's request counts. The pages are registered once before the first test. A
 * test then opens its window with openWindow(), which has to come first because the other helpers
 * dereference m_window, and most load their page through loadGameAndWait(). What follows runs
 * asynchronously across the client, the renderer and the server, so tests attach their signal
 * spies before the action and then poll with a deadline. cleanup() destroys the window after each
 * test function and data row, while the operator and its pages stay until the end.
 */
#include "app/clientsession.h"
#include "browser/clientprofile.h"
#include "browser/pagekeeper.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "core/crashpolicy.h"
#include "deadlines.h"
#include "forms/pagepanel.h"
#include "demooperator.h"
#include "browser/gamepage.h"
#include "forms/gamewindow.h"
#include "operatorfixture.h"
#include "seen.h"
#include "webtest.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <csignal>
#include <memory>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {


// Builds the page under test. The body's inline red border gives the adaptation something visible
// to remove, and an empty doctype puts the page in quirks mode. The head goes in unescaped, so
// callers write entities themselves. The bytes are UTF-8 to agree with the declared charset.
QByteArray gamePage(const QString &head, const QString &doctype = u"<!DOCTYPE html>"_s)
{
    return (doctype + u"<html><head><meta charset=\"utf-8\">"_s + head
            + u"</head><body style=\"border: 4px solid red; margin: 0\"><p>game</p></body></html>"_s)
        .toUtf8();
}

// SIGKILL cannot be caught, so the renderer ends as abruptly as in a crash. True means the signal
// was sent, not that the client has noticed: callers still have to wait for the reload or the
// termination signal.
bool killRenderer(WebPage *page)
{
    const qint64 pid = page->renderProcessPid();
    // The check for a positive pid comes first because kill() treats 0 as the caller's own process
    // group and negative values as groups too; without it a page with no renderer could take the
    // test down.
    return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
}

} // namespace

// QObject has to stay the first base, as moc requires under multiple inheritance. One instance
// runs all the test functions, so whatever a test leaves in the members is seen by the next unless
// cleanup() resets it.
class TestGamePage : public QObject, public OperatorFixture
{
    Q_OBJECT

private:
    // Null before openWindow() and again after cleanup(). The pointers that the helpers below
    // return belong to this window and die with it.
    std::unique_ptr<GameWindow> m_window;

    // Returns null when the window is not exposed in time, so callers wrap it in QVERIFY. m_window
    // is set even then, and cleanup() takes it down.
    GameWindow *openWindow()
    {
        m_window = std::make_unique<GameWindow>(std::make_unique<GamePage>(*m_profile));
        installGameKeys(*m_window);
        // A fixed work area keeps the window's placement independent of the screen the test runs
        // on.
        m_window->setWorkAreaProvider([] { return QRect(0, 0, 800, 800); });
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get(), Deadline::Window))
            return nullptr;
        return m_window.get();
    }

    WebPage *page() const { return m_window->browser()->webPage(); }
    QLabel *titleLabel() const { return m_window->findChild<QLabel *>(u"titleLabel"_s); }
    QString address(const QString &path) const { return m_operator->url(path).toString(); }

    // Loads a page as the game and waits until it is adapted.
    bool loadGameAndWait(const QString &path)
    {
        // The spy is attached before the load starts, so an early signal is not lost. The signal
        // counts whatever title it carries, which lets the page without a title use this helper
        // too.
        QSignalSpy adapted(m_window->findChild<PagePanel *>(), &PagePanel::titleChanged);
        m_window->gamePage().loadGame(address(path));
        return QTest::qWaitFor([&] { return adapted.count() >= 1; }, Deadline::PageLoad);
    }

    // Whether the progress bar was up when the last load started. The record
    // outlives the test function: the page may start a load after it.
    std::shared_ptr<bool> progressShownAtLoadStart()
    {
        auto shown = std::make_shared<bool>(false);
        auto *progress = m_window->findChild<QProgressBar *>(u"loadProgress"_s);
        // The progress bar is the context object: the connection ends when the bar is destroyed,
        // so the lambda never reads a dead widget. Each later load start overwrites the record.
        connect(page(), &QWebEnginePage::loadStarted, progress,
                [shown, progress] { *shown = progress->isVisible(); });
        return shown;
    }

private slots:
    void initTestCase()
    {
        // When this fails, Qt Test runs none of the test functions, so they can rely on a running
        // operator.
        QVERIFY(startOperator());
        m_operator->addPage(u"/standards.html"_s, "text/html",
                            gamePage(u"<title>Standards game</title>"_s));
        m_operator->addPage(u"/hangs.html"_s, "text/html", gamePage(u"<title>hangs</title>"_s));
        // An empty doctype means quirks mode, where the body rather than the root element scrolls
        // the viewport.
        m_operator->addPage(u"/quirks.html"_s, "text/html",
                            gamePage(u"<title>Quirks game</title>"_s, QString()));
        m_operator->addPage(u"/unicode.html"_s, "text/html",
                            gamePage(u"<title>龙之谷 — Ünïcödé</title>"_s));
        m_operator->addPage(u"/untitled.html"_s, "text/html", gamePage(QString()));
        // The entities are decoded when the page is parsed, so the document's title holds literal
        // angle brackets: the text of tags, not tags.
        m_operator->addPage(u"/markup.html"_s, "text/html",
                            gamePage(u"<title>&lt;b&gt;QQQQ&lt;/b&gt;&lt;br&gt;&lt;i&gt;second&lt;/i&gt;</title>"_s));
        // The form has no script of its own; the refresh test submits it. Its target answers both
        // POST and GET, so the method can be told from the request counts alone.
        m_operator->addPage(u"/form.html"_s, "text/html",
                            "<!DOCTYPE html><title>form</title><form method=\"post\" "
                            "action=\"/submitted\"><input name=\"score\" value=\"7\"></form>");
        m_operator->addPage(u"/submitted"_s, "text/html", gamePage(u"<title>submitted</title>"_s));
        // Goes full screen on a click and records the keys it receives.
        m_operator->addPage(u"/fullscreen.html"_s, "text/html",
                            gamePage(u"<title>fullscreen</title><script>addEventListener('click',"
                                     " () => document.documentElement.requestFullscreen());"
                                     "window.keys = [];"
                                     "addEventListener('keydown', e => keys.push(e.key));"
                                     "addEventListener('keyup', e => keys.push('up ' + e.key));"
                                     "</script>"_s));
        // Asks for full screen 1.5 s after a click, while the click still
        // counts as the player's, and records how the request ended.
        m_operator->addPage(u"/fullscreen-later.html"_s, "text/html",
                            gamePage(u"<title>later</title><script>addEventListener('click', () => {"
                                     " window.ended = 'clicked'; setTimeout(() => document.documentElement.requestFullscreen()"
                                     ".then(() => { window.ended = 'entered'; },"
                                     " () => { window.ended = 'refused'; }), 1500); });</script>"_s));
        // A frame of another origin that fills the page and goes full screen on a click.
        m_operator->addPage(u"/fullscreen-frame.html"_s, "text/html",
                            "<!DOCTYPE html><title>frame</title><script>addEventListener('click',"
                            " () => document.documentElement.requestFullscreen());</script>");
        // The frame covers the whole page, so a click anywhere lands in it. Without the allow
        // attribute the browser would deny full screen to a frame of another origin, and the
        // request would never reach the client.
        m_operator->addPage(u"/fullscreen-ad.html"_s, "text/html",
                            gamePage(u"<title>ad</title><style>iframe { position: fixed; inset: 0;"
                                     " width: 100%; height: 100%; border: 0 }</style>"_s)
                                .replace("<p>game</p>",
                                         u"<iframe allow=\"fullscreen\" src=\"%1/fullscreen-frame.html\"></iframe>"_s
                                             .arg(foreignOrigin()).toUtf8()));
    }

    // Qt Test calls this after each data row as well, and also after a failure, so a window left
    // in full screen or with an error view does not reach the next row.
    void cleanup()
    {
        m_window.reset();
        closeWindows();
    }

    void cleanupTestCase() { stopOperator(); }

    // The counterpart of gamePageIsAdapted(): the same page is reached by a plain navigation
    // instead of loadGame(), and its border, scrolling and title must be left alone and the view
    // kept hidden.
    void documentBeforeLoadGameChangesNothing()
    {
        QVERIFY(openWindow());
        // Connected before the navigation, since the record is taken at the moment the load
        // starts.
        const std::shared_ptr<bool> progressShown = progressShownAtLoadStart();
        QSignalSpy complete(page(), &WebPage::documentComplete);

        page()->navigate(address(u"/standards.html"_s));
        QTRY_COMPARE_GE_WITH_TIMEOUT(complete.count(), 1, Deadline::PageLoad);
        QVERIFY(!m_window->gamePage().isGameLoaded());
        QVERIFY(!m_window->browser()->isVisible());
        QVERIFY(!*progressShown);
        // The label still has its initial blanks, so the title "Standards game" was not taken
        // over.
        QCOMPARE(titleLabel()->text(), u"   "_s);
        QCOMPARE(evaluate(page(), u"document.documentElement.style.overflow"_s), QVariant(u""_s));
        QCOMPARE(evaluate(page(), u"document.body.style.borderStyle"_s), QVariant(u"solid"_s));
    }

    // Which element gets overflow hidden depends on the document mode: in the standards row the
    // root element does and the body stays unset, in the quirks row it is the other way round. The
    // other rows are in standards mode and vary the title.
    void gamePageIsAdapted_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("rootOverflow");
        QTest::addColumn<QString>("bodyOverflow");
        QTest::addColumn<QString>("title");

        QTest::newRow("standards mode: root element")
            << u"/standards.html"_s << u"hidden"_s << QString() << u"Standards game"_s;
        QTest::newRow("quirks mode: body")
            << u"/quirks.html"_s << QString() << u"hidden"_s << u"Quirks game"_s;
        QTest::newRow("title outside ASCII stays intact")
            << u"/unicode.html"_s << u"hidden"_s << QString() << u"龙之谷 — Ünïcödé"_s;
        QTest::newRow("no title: empty label")
            << u"/untitled.html"_s << u"hidden"_s << QString() << QString();
        QTest::newRow("markup in the title shows as the text it is")
            << u"/markup.html"_s << u"hidden"_s << QString() << u"<b>QQQQ</b><br><i>second</i>"_s;
    }

    void gamePageIsAdapted()
    {
        QFETCH(QString, path);
        QFETCH(QString, rootOverflow);
        QFETCH(QString, bodyOverflow);
        QFETCH(QString, title);

        QVERIFY(openWindow());
        QVERIFY(loadGameAndWait(path));
        QVERIFY(m_window->gamePage().isGameLoaded());
        QVERIFY(m_window->browser()->isVisible());
        // The web view may pass focus on to a widget inside it, so a focused descendant counts as
        // well.
        const QWidget *focus = m_window->focusWidget();
        QVERIFY(focus == m_window->browser() || m_window->browser()->isAncestorOf(focus));

        // Compared as strings: an expected null QString equals the empty text the page gives for a
        // style that is not set.
        QCOMPARE(evaluate(page(), u"document.documentElement.style.overflow"_s).toString(), rootOverflow);
        QCOMPARE(evaluate(page(), u"document.body.style.overflow"_s).toString(), bodyOverflow);
        // Polled, because the signal that ended the load wait need not have carried the final
        // title.
        QTRY_COMPARE_WITH_TIMEOUT(titleLabel()->text(), title, Deadline::PageLoad);
        // Drawn as written, on one line: taken as markup, a <br> adds a second.
        QVERIFY(titleLabel()->height() < 2 * titleLabel()->fontMetrics().lineSpacing());
        // The computed style tells what is really drawn. The page was served with a 4px solid
        // border, so "none" here can come only from the adaptation.
        QCOMPARE(evaluate(page(), u"getComputedStyle(document.body).borderTopStyle"_s),
                 QVariant(u"none"_s));
        QCOMPARE(evaluate(page(), u"document.body.style.borderWidth"_s), QVariant(u""_s));
    }

    // The bar's state at the load's start is recorded by a handler, since by the time the wait
    // returns the bar should already be gone again.
    void progressShowsOnlyWhileTheGamePageLoads()
    {
        QVERIFY(openWindow());
        const auto *progress = m_window->findChild<QProgressBar *>(u"loadProgress"_s);
        const std::shared_ptr<bool> shownAtStart = progressShownAtLoadStart();
        QVERIFY(loadGameAndWait(u"/standards.html"_s));
        QVERIFY(*shownAtStart);
        QVERIFY(!progress->isVisible());
        // A strip 3 pixels high along the top edge, as wide as the view: for a view 640 wide,
        // QRect(0, 0, 640, 3). A hidden widget keeps its geometry, so it can be read after the
        // load.
        QCOMPARE(progress->geometry(), QRect(0, 0, m_window->browser()->width(), 3));
    }

    // A plain reload of a page reached by POST would send the form again. The counts by method
    // show the difference: one POST and no GET after submitting, one of each after the refresh.
    void refreshAfterAFormPostLoadsByGet()
    {
        QVERIFY(openWindow());
        QVERIFY(loadGameAndWait(u"/form.html"_s));
        // Lets the counts below be compared with exact numbers.
        m_operator->resetRequestCounts();

        QSignalSpy complete(page(), &WebPage::documentComplete);
        page()->runJavaScript(u"document.forms[0].submit()"_s, QWebEngineScript::MainWorld);
        QTRY_COMPARE_GE_WITH_TIMEOUT(complete.count(), 1, Deadline::PageLoad);
        QCOMPARE(m_operator->requestCount(u"/submitted"_s, "POST"), 1);
        QCOMPARE(m_operator->requestCount(u"/submitted"_s, "GET"), 0);

        m_window->findChild<QAction *>(u"refreshAction"_s)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_operator->requestCount(u"/submitted"_s, "GET"), 1, Deadline::PageLoad);
        // Checked once the GET has arrived, so the refresh has already made its choice of method.
        QCOMPARE(m_operator->requestCount(u"/submitted"_s, "POST"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(titleLabel()->text(), u"submitted"_s, Deadline::PageLoad);
    }

    // The test starts no load after the kill: the one it waits for has to come from the client. A
    // reloaded page has the same address as the old one, so a variable set in the old document and
    // the renderer's pid tell the two apart.
    void crashedRendererIsReloaded()
    {
        QVERIFY(openWindow());
        QVERIFY(loadGameAndWait(u"/standards.html"_s));
        page()->runJavaScript(u"window.beforeCrash = true"_s, QWebEngineScript::MainWorld);
        // Waits for the mark to be there before the kill; without this, its absence afterwards
        // would prove nothing. Setting and reading use the main world because other script worlds
        // have their own globals.
        QCOMPARE(evaluate(page(), u"window.beforeCrash"_s, QWebEngineScript::MainWorld), QVariant(true));
        const qint64 crashedPid = page()->renderProcessPid();

        QSignalSpy complete(page(), &WebPage::documentComplete);
        QVERIFY(killRenderer(page()));
        QTRY_COMPARE_GE_WITH_TIMEOUT(complete.count(), 1, Deadline::PageLoad);
        QVERIFY(page()->renderProcessPid() != crashedPid);
        QCOMPARE(page()->url(), m_operator->url(u"/standards.html"_s));
        QCOMPARE(evaluate(page(), u"window.beforeCrash === undefined"_s, QWebEngineScript::MainWorld),
                 QVariant(true));
        QVERIFY(!m_window->errorView()->isVisible());
    }

    // Three crashes are each answered by a reload, and the fourth by the error view. The retry
    // button then loads the page and also clears the count.
    void fourthCrashInAWindowShowsTheErrorViewAndRetryReloads()
    {
        QVERIFY(openWindow());
        // A clock that stands still: every crash falls inside one window.
        m_window->setCrashPolicy(CrashReloadPolicy([] { return qint64(1000); }));
        QVERIFY(loadGameAndWait(u"/standards.html"_s));

        QSignalSpy complete(page(), &WebPage::documentComplete);
        QSignalSpy terminated(page(), &QWebEnginePage::renderProcessTerminated);
        for (int crash = 1; crash <= 3; ++crash) {
            // Cleared before each kill, so the load waited for belongs to this crash and not to
            // the one before.
            complete.clear();
            QVERIFY2(killRenderer(page()), qPrintable(u"crash %1"_s.arg(crash)));
            QVERIFY2(QTest::qWaitFor([&] { return complete.count() >= 1; }, Deadline::PageLoad),
                     qPrintable(u"crash %1 not reloaded"_s.arg(crash)));
            QVERIFY2(!m_window->errorView()->isVisible(), qPrintable(u"crash %1"_s.arg(crash)));
        }

        QVERIFY(killRenderer(page()));
        // This spy was not cleared in the loop: three earlier terminations and this one make 4.
        // The termination is waited for because no reload is expected that could mark the end.
        QTRY_COMPARE_WITH_TIMEOUT(terminated.count(), 4, Deadline::PageLoad);
        QVERIFY(m_window->errorView()->isVisible());

        complete.clear();
        auto *retry = m_window->errorView()->findChild<QPushButton *>(u"retryButton"_s);
        QVERIFY(retry);
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(!m_window->errorView()->isVisible());
        QTRY_COMPARE_GE_WITH_TIMEOUT(complete.count(), 1, Deadline::PageLoad);
        QCOMPARE(evaluate(page(), u"document.title"_s), QVariant(u"Standards game"_s));

        // Retrying started a fresh count: the next crash reloads again.
        complete.clear();
        // The clock has not moved since the first crash, so the earlier four cannot have aged out
        // of the window. A reload here can come only from the count being reset by the retry.
        QVERIFY(killRenderer(page()));
        QTRY_COMPARE_GE_WITH_TIMEOUT(complete.count(), 1, Deadline::PageLoad);
        QVERIFY(!m_window->errorView()->isVisible());
    }

    // A page stuck in a script is noticed; the notice's button, or F5, ends
    // its renderer and loads it again, which is no crash.
    void stuckPageIsNoticedAndLoadedAgain_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("重新加载 on the notice") << false;
        QTest::newRow("F5") << true;
    }

    void stuckPageIsNoticedAndLoadedAgain()
    {
        QFETCH(bool, byKey);
        // Reset before the first load, so that load is part of the count checked at the end.
        m_operator->resetRequestCounts();
        QVERIFY(openWindow());
        // No crash reloads at all: a renderer the client ends must not count.
        m_window->setCrashPolicy(CrashReloadPolicy([] { return qint64(1000); }, 0));
        auto *panel = m_window->findChild<PagePanel *>();
        QVERIFY(panel);
        panel->keeper()->setResponsivenessCheck(std::chrono::milliseconds(200), std::chrono::milliseconds(1500));
        QVERIFY(loadGameAndWait(u"/hangs.html"_s));
        // The timer lets the injected script return before the loop begins. From then on the
        // page's main thread is blocked for good, so the test must not evaluate anything in the
        // page until it has been loaded again.
        page()->runScript(u"setTimeout(function () { for (;;) {} }, 0);"_s);

        auto *notice = m_window->findChild<QWidget *>(u"stuckNotice"_s);
        QVERIFY(notice);
        QTRY_VERIFY2_WITH_TIMEOUT(notice->isVisible(), qPrintable(widgetSeen(notice)), Deadline::PageLoad);
        // Read while the stuck renderer still lives. A different pid afterwards shows that the
        // process was replaced.
        const qint64 stuckPid = page()->renderProcessPid();
        QSignalSpy complete(page(), &WebPage::documentComplete);
        if (byKey)
            QTest::keyClick(m_window->windowHandle(), Qt::Key_F5);
        else
            QTest::mouseClick(notice->findChild<QPushButton *>(u"reloadStuckButton"_s), Qt::LeftButton);

        QTRY_COMPARE_GE_WITH_TIMEOUT(complete.count(), 1, Deadline::PageLoad);
        QVERIFY(page()->renderProcessPid() != stuckPid);
        QCOMPARE(evaluate(page(), u"document.title"_s), QVariant(u"hangs"_s)); // it answers again
        QVERIFY(!notice->isVisible());
        // The policy above allows no reloads, so had the client counted its own ending of the
        // renderer as a crash, the error view would be up.
        QVERIFY(!m_window->errorView()->isVisible());
        // One request for the first load and one for the reload: a second reload would make it 3.
        QCOMPARE(m_operator->requestCount(u"/hangs.html"_s), 2);
    }

    void fullScreen_data()
    {
        QTest::addColumn<bool>("maximized");      // before the click
        QTest::addColumn<bool>("enter");          // the click puts the page into full screen
        QTest::addColumn<QString>("way");         // "Escape" or "page": how full screen ends
        QTest::addColumn<QStringList>("pageSees"); // the keys the page received, then "a"

        // The test always finishes by typing "a", so these two entries close the expected list of
        // each row.
        const QStringList onlyA{u"a"_s, u"up a"_s};
        QTest::newRow("the page leaves full screen itself")
            << false << true << u"page"_s << onlyA;
        // The client takes the Escape press to leave full screen, but the release still reaches
        // the page, hence "up Escape" without an "Escape" before it.
        QTest::newRow("Escape leaves full screen; the page sees only its key-up")
            << false << true << u"Escape"_s << QStringList{u"up Escape"_s, u"a"_s, u"up a"_s};
        QTest::newRow("Escape leaves full screen back to the maximized window")
            << true << true << u"Escape"_s << QStringList{u"up Escape"_s, u"a"_s, u"up a"_s};
        QTest::newRow("Escape outside full screen reaches the page")
            << false << false << u"Escape"_s
            << QStringList{u"Escape"_s, u"up Escape"_s, u"a"_s, u"up a"_s};
    }

    // Enters full screen if the row says so, leaves it the row's way, and checks that the window
    // is back as it was and that the page received just the expected keys. The row that never
    // enters uses the same path to show that Escape is not swallowed outside full screen.
    void fullScreen()
    {
        QFETCH(bool, maximized);
        QFETCH(bool, enter);
        QFETCH(QString, way);
        QFETCH(QStringList, pageSees);

        QVERIFY(openWindow());
        if (maximized)
            m_window->setWindowMode(GameWindow::WindowMode::Maximize);
        QVERIFY(loadGameAndWait(u"/fullscreen.html"_s));
        // Taken after the window mode is set, so it is the normal or the maximized geometry,
        // whichever full screen has to give back.
        const QRect before = m_window->geometry();
        QWidget *titleBar = m_window->findChild<QWidget *>(u"titleBar"_s);
        QLabel *notice = m_window->findChild<QLabel *>(u"fullScreenNotice"_s);
        QWindow *window = m_window->windowHandle();

        // Keys arrive once the page has taken focus; then the record starts afresh.
        QVERIFY(keysArrive(window, page(), Deadline::PageLoad));
        if (enter) {
            // Full screen needs a user gesture in the page.
            QWidget *input = m_window->browser()->focusProxy();
            // The web view hands its input to an inner widget, the focus proxy. A click sent to
            // the view itself would not reach the page.
            QVERIFY(input);
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 100));
            QTRY_VERIFY2_WITH_TIMEOUT(m_window->isFullScreen(), qPrintable(widgetSeen(m_window)), Deadline::PageLoad);
            QVERIFY(!titleBar->isVisible());
            // The way out is told, over the page, inside the screen.
            QVERIFY(notice && notice->isVisible());
            QCOMPARE(notice->text(), u"按 Esc 退出全屏"_s);
            QVERIFY(m_window->rect().contains(notice->geometry()));
            // The window and the page change state separately, so the page is polled even though
            // the window is already full screen.
            QTRY_COMPARE_WITH_TIMEOUT(evaluate(page(), u"document.fullscreenElement !== null"_s,
                                               QWebEngineScript::MainWorld),
                                      QVariant(true), Deadline::Script);
        }
        page()->runJavaScript(u"window.keys = []"_s, QWebEngineScript::MainWorld);
        // The script runs asynchronously. Without waiting for the empty list, a key sent next
        // could be recorded first and then wiped by the late reset.
        QTRY_COMPARE_WITH_TIMEOUT(keysSeen(page()), QStringList(), Deadline::Script);

        if (way == u"Escape"_s)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            page()->runJavaScript(u"document.exitFullscreen()"_s, QWebEngineScript::MainWorld);
        QTRY_VERIFY2_WITH_TIMEOUT(!m_window->isFullScreen(), qPrintable(widgetSeen(m_window)), Deadline::PageLoad);
        QCOMPARE(m_window->geometry(), before);
        QVERIFY(titleBar->isVisible());
        QVERIFY(!notice || !notice->isVisible());
        // Tells the restored mode apart from a window that merely has the right size.
        QCOMPARE(m_window->isMaximizedMode(), maximized);
        // The page is out of full screen too, and takes keys as before.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page(), u"document.fullscreenElement === null"_s,
                                           QWebEngineScript::MainWorld),
                                  QVariant(true), Deadline::Script);
        QTest::keyClick(window, Qt::Key_A);
        // Keys arrive in order, so the final "a" marks the end of the record: an Escape press that
        // wrongly got through would stand before it, as in Escape, up Escape, a, up a.
        QTRY_COMPARE_WITH_TIMEOUT(keysSeen(page()), pageSees, Deadline::PageLoad);
        // Compared again after the key round trip, to catch a change of geometry that comes late.
        QCOMPARE(m_window->geometry(), before);
    }

    // F9's promise holds against the page it hides: a request for full
    // screen that comes once the window is hidden is refused.
    void hiddenGameStaysHidden()
    {
        QVERIFY(openWindow());
        QVERIFY(loadGameAndWait(u"/fullscreen-later.html"_s));
        QVERIFY(framesDrawn(page(), Deadline::PageLoad));
        int requests = 0;
        connect(page(), &QWebEnginePage::fullScreenRequested, m_window.get(),
                [&requests] { ++requests; });
        QWidget *input = m_window->browser()->focusProxy();
        QVERIFY(input);
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 100));
        // The page sets "clicked" in its click handler, before the 1.5 s timer runs out. Seeing it
        // proves that the request is on its way and leaves time to hide the window first.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page(), u"window.ended"_s, QWebEngineScript::MainWorld),
                                  QVariant(u"clicked"_s), Deadline::Script);
        m_window->hideToTray();
        QVERIFY(m_window->isHiddenToTray());

        // The window's own handler has answered by the time this one runs.
        QTRY_VERIFY2_WITH_TIMEOUT(requests > 0, qPrintable(widgetSeen(m_window)), Deadline::PageLoad);
        QVERIFY2(!m_window->isFullScreen(), qPrintable(widgetSeen(m_window)));
        QVERIFY(m_window->isHiddenToTray());
        // A hidden window may be either invisible or minimized; both keep the game off the screen.
        QVERIFY2(!m_window->isVisible() || m_window->isMinimized(), qPrintable(widgetSeen(m_window)));
        // Tests for "entered" instead of expecting "refused", because the refusal may not have got
        // back to the page yet and the value may still be "clicked".
        QVERIFY(evaluate(page(), u"window.ended"_s, QWebEngineScript::MainWorld) != QVariant(u"entered"_s));
    }

    // A frame of another origin may go full screen, but the notice names it:
    // it cannot pass for the game.
    void frameOfAnotherOriginIsNamed()
    {
        QVERIFY(openWindow());
        QVERIFY(loadGameAndWait(u"/fullscreen-ad.html"_s));
        QVERIFY(framesDrawn(page(), Deadline::PageLoad));
        QWidget *input = m_window->browser()->focusProxy();
        QVERIFY(input);
        // The frame loads after the page: click until it has taken one.
        const bool entered = QTest::qWaitFor([&] {
            // One click per attempt, then up to a second for it to take effect. The wait ends as
            // soon as the window is full screen, so no further click follows a successful one.
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 100));
            return QTest::qWaitFor([&] { return m_window->isFullScreen(); }, 1000);
        }, Deadline::PageLoad);
        QVERIFY2(entered, qPrintable(widgetSeen(m_window)));
        auto *notice = m_window->findChild<QLabel *>(u"fullScreenNotice"_s);
        QVERIFY(notice && notice->isVisible());
        // The port is part of the origin: with the operator on port 8080 the notice has to begin
        // with "localhost:8080".
        const QString origin = u"localhost:%1"_s.arg(m_operator->port());
        QVERIFY2(notice->text().startsWith(origin), qPrintable(notice->text()));
        QVERIFY(notice->text().endsWith(u"按 Esc 退出全屏"_s));
        // The accessible name has to carry the origin too, so that a screen reader user is told
        // the same.
        QCOMPARE(notice->accessibleName(), notice->text());
        // The origin makes the text longer than the plain notice, and it still has to fit inside
        // the window.
        QVERIFY(m_window->rect().contains(notice->geometry()));
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a source
// file: without it the class's meta-object code would be missing at link time.
QUELVARD_WEBTEST_MAIN(TestGamePage)
#include "tst_gamepage.moc"
