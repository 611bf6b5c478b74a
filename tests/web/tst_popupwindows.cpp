#include "app/clientsession.h"
#include "browser/clientprofile.h"
#include "browser/pagedialogs.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "core/pagesecurity.h"
#include "deadlines.h"
#include "demooperator.h"
#include "browser/gamepage.h"
#include "forms/gamewindow.h"
#include "forms/pagedialog.h"
#include "forms/popupbrowserwindow.h"
#include "forms/popupwindows.h"
#include "operatorfixture.h"
#include "seen.h"
#include "showwatch.h"
#include "webtest.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineSettings>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray html(const QString &body, const QString &title = u"t"_s)
{
    return (u"<!DOCTYPE html><meta charset=\"utf-8\"><title>%1</title>"_s.arg(title) + body).toUtf8();
}

// A button over the whole page; a click anywhere runs `onClick`.
QByteArray clickPage(const QString &onClick)
{
    return html(u"<button id=\"b\" style=\"position:fixed;inset:0;width:100%;height:100%\""
                " onclick=\"window.clicked = true; %1\">open</button>"_s.arg(onClick.toHtmlEscaped()));
}

// Work areas as a desktop would leave them: a 24 px tray strip along the top
// of the main screen, a 60 px taskbar at the left of the other one.
QRect workAreaOf(const QWidget *window)
{
    const QScreen *screen = window ? window->screen() : QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    return screen->name() == u"main"_s ? whole.adjusted(0, 24, 0, 0) : whole.adjusted(60, 0, 0, 0);
}

bool killRenderer(QWebEnginePage *page)
{
    const qint64 pid = page->renderProcessPid();
    return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
}

} // namespace

// The client's pop-up windows with the real engine, on two screens (the
// test runs with tests/web/twoscreens.json): which pages may open them, how
// many, where they open, and what they show.
class TestPopupWindows : public QObject, public OperatorFixture
{
    Q_OBJECT

private:
    std::unique_ptr<WebView> m_opener;

    // A top-level view, as the launcher's or the game's page would be, whose
    // window.open() requests the pop-up owner hears.
    WebPage *openOpener(const QString &path, QPoint position = QPoint(100, 100))
    {
        m_opener = std::make_unique<WebView>(*m_profile);
        m_popups->watch(m_opener->webPage());
        m_opener->setGeometry(QRect(position, QSize(400, 300)));
        m_opener->show();
        WebPage *page = m_opener->webPage();
        QSignalSpy complete(page, &WebPage::documentComplete);
        page->navigate(m_operator->url(path).toString());
        if (!complete.wait(Deadline::PageLoad))
            return nullptr;
        return page;
    }

    // Clicks into the opener until its page has seen a click: a page takes
    // input only once it has been drawn.
    bool clickInOpener()
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            QTest::mouseClick(m_opener->focusProxy(), Qt::LeftButton, {}, QPoint(200, 150));
            if (QTest::qWaitFor([&] {
                    return evaluate(m_opener->webPage(), u"window.clicked === true"_s,
                                    QWebEngineScript::MainWorld).toBool();
                }, 500))
                return true;
        }
        return false;
    }

    // Lets the opener open windows without a gesture, as the launcher's page may.
    void allowWithoutGesture(WebPage *page)
    {
        page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    }

    PopupBrowserWindow *openFromScript(WebPage *page, const QString &script)
    {
        QSignalSpy opened(m_popups.get(), &PopupWindows::opened);
        page->runScript(script);
        if (!opened.wait(Deadline::PageLoad))
            return nullptr;
        return opened.takeFirst().at(0).value<PopupBrowserWindow *>();
    }

    // A pop-up of `path`, opened by a plain page's script.
    PopupBrowserWindow *openPopupOf(const QString &path)
    {
        WebPage *page = openOpener(u"/plain.html"_s);
        if (!page)
            return nullptr;
        allowWithoutGesture(page);
        return openFromScript(page, u"window.open('%1')"_s.arg(path));
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QVERIFY(startOperator());
        const auto page = [&](const QString &path, const QByteArray &body) {
            m_operator->addPage(path, "text/html", body);
        };
        const QString target = origin() + u"/target.html"_s;
        page(u"/target.html"_s, html(u"<p>target</p>"_s, u"Target"_s));
        page(u"/counted.html"_s, html(u"<p>counted</p>"_s, u"Counted"_s));
        page(u"/plain.html"_s, html(u"<p>opener</p>"_s));
        page(u"/crashes.html"_s, html(u"<p>crashes</p>"_s, u"Crashes"_s));
        // Busy for ever a moment after its load, once it has been shown.
        page(u"/spins.html"_s,
             html(u"<script>onload = function () { setTimeout(function () { for (;;) {} }, 300); };</script>"_s,
                  u"Spins"_s));
        page(u"/opens-on-load.html"_s,
             html(u"<script>setTimeout(function () {"
                  " window.result = String(window.open('%1')); }, 50);</script>"_s.arg(target)));
        // The frame reports what its own window.open() gave to the page above it.
        page(u"/frame-opens-on-load.html"_s,
             html(u"<script>setTimeout(function () { var w = window.open('%1');"
                  " window.top.postMessage('frame opened: ' + String(w), '*'); }, 50);</script>"_s
                      .arg(target)));
        page(u"/with-opening-frame.html"_s,
             html(u"<script>addEventListener('message', function (e) { window.result = e.data; });</script>"
                  "<iframe src=\"http://localhost:%1/frame-opens-on-load.html\"></iframe>"_s
                      .arg(m_operator->port())));
        page(u"/asks.html"_s, html(u"<script>setTimeout(function () { alert('still there?'); }, 50);</script>"_s,
                                  u"Asks"_s));
        page(u"/click-opens.html"_s,
             clickPage(u"window.result = String(window.open('%1'));"_s.arg(target)));
        // Opens 1.5 s after the click, while the click still counts.
        page(u"/click-opens-later.html"_s,
             clickPage(u"setTimeout(function () { window.result = String(window.open('%1')); }, 1500);"_s
                           .arg(target)));
        // The usual way to open a payment window: a blank window on the click,
        // its address once an answer has come (here: the address after '#').
        page(u"/click-opens-blank.html"_s,
             clickPage(u"window.w = window.open('');"
                       " setTimeout(function () { w.location = decodeURIComponent(location.hash.slice(1));"
                       " window.sent = true; }, 300);"_s));
        openPopupWindows();
        m_popups->setWorkAreaProvider(workAreaOf);
    }

    void cleanup()
    {
        m_opener.reset();
        closeWindows();
    }

    void cleanupTestCase() { stopOperator(); }

    void windowsOpenOnTheGestureOnly_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("click");
        QTest::addColumn<bool>("hide"); // the opener's window, just after the click
        QTest::addColumn<QString>("result"); // what the page's window.open() gave
        QTest::addColumn<bool>("opens");

        QTest::newRow("page script without a gesture: no window")
            << u"/opens-on-load.html"_s << false << false << u"null"_s << false;
        QTest::newRow("frame from another host without a gesture: no window")
            << u"/with-opening-frame.html"_s << false << false << u"frame opened: null"_s << false;
        QTest::newRow("the player's click: the window opens")
            << u"/click-opens.html"_s << true << false << u"[object Window]"_s << true;
        // The engine has made the window's page by the time the client
        // refuses to show it: the page holds a window that goes nowhere.
        QTest::newRow("the player's click, then the window hidden (F9): no window")
            << u"/click-opens-later.html"_s << true << true << u"[object Window]"_s << false;
        QTest::newRow("the player's click, opened later while shown: the window opens (control)")
            << u"/click-opens-later.html"_s << true << false << u"[object Window]"_s << true;
    }

    void windowsOpenOnTheGestureOnly()
    {
        QFETCH(QString, path);
        QFETCH(bool, click);
        QFETCH(bool, hide);
        QFETCH(QString, result);
        QFETCH(bool, opens);

        QSignalSpy opened(m_popups.get(), &PopupWindows::opened);
        WebPage *page = openOpener(path);
        QVERIFY(page);
        if (click)
            QVERIFY(clickInOpener());
        if (hide)
            m_opener->hide();
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, u"window.result"_s, QWebEngineScript::MainWorld).toString(),
                                  result, Deadline::PageLoad);
        if (!opens) {
            // The page has its answer only after the client has heard of
            // the request: a window it allowed would be there by now.
            QCOMPARE(opened.count(), 0);
            QCOMPARE(m_operator->requestCount(u"/target.html"_s), 0);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, Deadline::PageLoad);
        PopupBrowserWindow *popup = m_popups->windows().value(0);
        QVERIFY(popup);
        QTRY_COMPARE_WITH_TIMEOUT(popup->page()->url(), m_operator->url(u"/target.html"_s), Deadline::PageLoad);
        QTRY_VERIFY2_WITH_TIMEOUT(popup->isShowingPage(),
                                  qPrintable(u"the window is at "_s + popup->page()->url().toString()),
                                  Deadline::PageLoad);
    }

    void atMostEightAreOpen()
    {
        WebPage *page = openOpener(u"/plain.html"_s);
        QVERIFY(page);
        allowWithoutGesture(page);
        QSignalSpy opened(m_popups.get(), &PopupWindows::opened);
        QSignalSpy refused(m_popups.get(), &PopupWindows::refused);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^Refused a pop-up for .*\\?n=8 while 8 are open$"_s));
        page->runScript(u"for (var n = 0; n < 9; ++n) window.open('/counted.html?n=' + n);"_s);

        QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, Deadline::PageLoad);
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 8, Deadline::PageLoad);
        QCOMPARE(refused.at(0).at(0).toUrl(), m_operator->url(u"/counted.html?n=8"_s));
        QCOMPARE(m_popups->windows().size(), 8);

        // Once one closes, there is room for another.
        m_popups->windows().first()->close();
        QTRY_COMPARE_WITH_TIMEOUT(m_popups->windows().size(), 7, Deadline::UiState);
        QVERIFY(openFromScript(page, u"window.open('/counted.html?again')"_s));
        QCOMPARE(m_popups->windows().size(), 8);
        // The ninth page would have been asked for before this one.
        QTRY_VERIFY2_WITH_TIMEOUT(m_operator->requestCount(u"/counted.html?again"_s) >= 1,
                                  "the window opened last did not ask for its page", Deadline::PageLoad);
        QCOMPARE(m_operator->requestCount(u"/counted.html?n=8"_s), 0);
    }

    void blankWindowThenItsAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("shows");
        QTest::addColumn<QString>("written"); // what the address writes into the window

        QTest::newRow("an http address: that page opens") << u"ORIGIN/target.html"_s << true << QString();
        QTest::newRow("a script address: nothing opens")
            << u"javascript:'<h1>script</h1>'"_s << false << u"script"_s;
        QTest::newRow("a file address: nothing opens") << u"file:///etc/hostname"_s << false << QString();
    }

    void blankWindowThenItsAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, shows);
        QFETCH(QString, written);
        address.replace(u"ORIGIN"_s, origin());

        WebPage *page = openOpener(u"/click-opens-blank.html#"_s + QString::fromLatin1(QUrl::toPercentEncoding(address)));
        QVERIFY(page);
        QSignalSpy opened(m_popups.get(), &PopupWindows::opened);
        QVERIFY(clickInOpener());
        QVERIFY(opened.count() == 1 || opened.wait(Deadline::PageLoad));
        PopupBrowserWindow *popup = m_popups->windows().value(0);
        QVERIFY(popup);
        // What the window showed its page for, and every address it had.
        QStringList shownFor;
        ShowWatch watch(popup->view(), [&] { shownFor.append(popup->page()->url().toString()); });
        QSignalSpy addresses(popup->page(), &QWebEnginePage::urlChanged);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, u"window.sent === true"_s, QWebEngineScript::MainWorld),
                                  QVariant(true), Deadline::PageLoad);

        if (shows) {
            QTRY_COMPARE_WITH_TIMEOUT(popup->page()->url(), QUrl(address), Deadline::PageLoad);
            QTRY_VERIFY2_WITH_TIMEOUT(popup->isShowingPage(),
                                      qPrintable(u"the window is at "_s + popup->page()->url().toString()),
                                      Deadline::PageLoad);
            QTRY_COMPARE_WITH_TIMEOUT(popup->windowTitle(), u"Target"_s, Deadline::PageLoad);
            QCOMPARE(popup->hostText(), u"127.0.0.1:%1"_s.arg(m_operator->port()));
            return;
        }
        if (!written.isEmpty()) {
            // The address has done its work before the next one goes there.
            QTRY_COMPARE_WITH_TIMEOUT(evaluate(popup->page(), u"document.body ? document.body.innerText : ''"_s,
                                               QWebEngineScript::MainWorld).toString(),
                                      written, Deadline::PageLoad);
        }
        QVERIFY(!popup->isShowingPage());
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->hostText(), QString());
        // Then the opener sends it to a web page: that one shows, and it is
        // the first the window showed.
        const QUrl marker = m_operator->url(u"/target.html?sent-after"_s);
        page->runScript(u"w.location = '%1';"_s.arg(marker.toString()));
        QTRY_VERIFY2_WITH_TIMEOUT(popup->isShowingPage(),
                                  qPrintable(u"the page sent after did not show; the window is at "_s
                                             + popup->page()->url().toString()),
                                  Deadline::PageLoad);
        QCOMPARE(shownFor, QStringList{marker.toString()});
        for (const QList<QVariant> &changed : std::as_const(addresses)) {
            const QUrl url = changed.at(0).toUrl();
            QVERIFY2(url == marker || (!isWebAddress(url) && url.scheme() != u"file"_s),
                     qPrintable(url.toString()));
        }
    }

    void placedInTheOpenersWorkArea_data()
    {
        QTest::addColumn<QPoint>("openerAt");
        QTest::addColumn<QString>("features");
        QTest::addColumn<QSize>("pageSize"); // empty: not compared

        QTest::newRow("main screen, tray strip at the top, no size asked (the link buttons)")
            << QPoint(100, 100) << u"channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,scrollbars=yes"_s
            << QSize();
        QTest::newRow("screen left of and above the main one, taskbar at its left")
            << QPoint(-1000, -200) << QString() << QSize();
        QTest::newRow("a size asked: the page gets it")
            << QPoint(100, 100) << u"width=500,height=400"_s << QSize(500, 400);
        QTest::newRow("larger than the work area: no larger than it")
            << QPoint(-1000, -200) << u"width=4000,height=3000"_s << QSize();
        QTest::newRow("a position far off screen: still inside")
            << QPoint(100, 100) << u"left=-5000,top=9000,width=600,height=400"_s << QSize(600, 400);
    }

    void placedInTheOpenersWorkArea()
    {
        QFETCH(QPoint, openerAt);
        QFETCH(QString, features);
        QFETCH(QSize, pageSize);

        WebPage *page = openOpener(u"/plain.html"_s, openerAt);
        QVERIFY(page);
        allowWithoutGesture(page);
        const QScreen *screen = m_opener->screen();
        const QRect workArea = workAreaOf(m_opener.get());
        QVERIFY(screen->geometry().contains(openerAt));

        QList<QRect> frames;
        for (int n = 0; n < 3; ++n) {
            PopupBrowserWindow *popup = openFromScript(
                page, u"window.open('/counted.html?n=%1', '_blank', '%2')"_s.arg(n).arg(features));
            QVERIFY(popup);
            // The page's own request to size its window may come after it
            // opened, and comes before the window shows its page.
            if (!pageSize.isEmpty())
                QTRY_COMPARE_WITH_TIMEOUT(popup->view()->size(), pageSize, Deadline::PageLoad);
            QTRY_VERIFY2_WITH_TIMEOUT(popup->isShowingPage(),
                                      qPrintable(u"the window is at "_s + popup->page()->url().toString()),
                                      Deadline::PageLoad);
            const QRect frame = popup->frameGeometry();
            QVERIFY2(workArea.contains(frame),
                     qPrintable(u"pop-up %1 at %2,%3 %4x%5"_s.arg(n + 1).arg(frame.x()).arg(frame.y())
                                    .arg(frame.width()).arg(frame.height())));
            QCOMPARE(popup->screen(), screen);
            for (const QRect &other : std::as_const(frames))
                QVERIFY(qAbs(frame.x() - other.x()) >= 16 && qAbs(frame.y() - other.y()) >= 16);
            frames.append(frame);
        }
        // The first pop-up was placed before the window manager's frame was
        // known; the later ones step from each other exactly.
        QCOMPARE(frames.at(2).topLeft() - frames.at(1).topLeft(), QPoint(32, 32));
    }

    void certificateErrorRefusesThePage()
    {
        DemoOperator tls;
        tls.setQuiet(true);
        QVERIFY(tls.startTls());
        tls.addPage(u"/secure.html"_s, "text/html", html(u"<p>secure</p>"_s, u"Secure"_s));

        WebPage *page = openOpener(u"/plain.html"_s);
        QVERIFY(page);
        allowWithoutGesture(page);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(
            u"^Refused https://127\\.0\\.0\\.1:\\d+/secure\\.html for its certificate: .+"_s));
        PopupBrowserWindow *popup =
            openFromScript(page, u"window.open('%1/secure.html')"_s.arg(tls.origin()));
        QVERIFY(popup);

        QSignalSpy loaded(popup->page(), &QWebEnginePage::loadFinished);

        // Refused, and the strip says the page is not secure.
        QTRY_COMPARE_WITH_TIMEOUT(popup->hostText(), u"不安全 | 127.0.0.1:%1"_s.arg(tls.port()), Deadline::PageLoad);
        // The refused load ends with the engine's error page.
        QTRY_VERIFY2_WITH_TIMEOUT(!loaded.isEmpty(), "the refused load did not end", Deadline::PageLoad);
        QCOMPARE(loaded.first().first().toBool(), false);
        QCOMPARE(tls.requestCount(u"/secure.html"_s), 0);
        QVERIFY(popup->windowTitle() != u"Secure"_s);
        QCOMPARE(popup->hostText(), u"不安全 | 127.0.0.1:%1"_s.arg(tls.port())); // also after the error page
    }

    void f5ReloadsThePopupsOwnPage_data()
    {
        QTest::addColumn<bool>("inPopup");
        QTest::addColumn<int>("fetches");

        QTest::newRow("F5 in the pop-up: the server sees its page again") << true << 2;
        // Then F5 in the pop-up, once.
        QTest::newRow("F5 in another window: the pop-up is left alone") << false << 2;
    }

    void f5ReloadsThePopupsOwnPage()
    {
        QFETCH(bool, inPopup);
        QFETCH(int, fetches);

        // The game window's key filter is installed on the application, as
        // in the client; it leaves pop-ups alone.
        GameWindow game(std::make_unique<GamePage>(*m_profile));
        installGameKeys(game);
        game.setWorkAreaProvider([] { return QRect(0, 24, 1600, 876); });

        WebPage *page = openOpener(u"/plain.html"_s);
        QVERIFY(page);
        allowWithoutGesture(page);
        PopupBrowserWindow *popup = openFromScript(page, u"window.open('/counted.html')"_s);
        QVERIFY(popup);
        QTRY_VERIFY2_WITH_TIMEOUT(popup->isShowingPage(),
                                  qPrintable(u"the window is at "_s + popup->page()->url().toString()),
                                  Deadline::PageLoad);
        QTRY_COMPARE_WITH_TIMEOUT(popup->windowTitle(), u"Counted"_s, Deadline::PageLoad);
        // The title comes before the load's end: a late end must not count as a reload.
        QTRY_VERIFY2_WITH_TIMEOUT(!popup->page()->isLoading(),
                                  qPrintable(u"still loading "_s + popup->page()->url().toString()), Deadline::PageLoad);
        QCOMPARE(m_operator->requestCount(u"/counted.html"_s, "GET"), 1);

        QWidget *target = inPopup ? static_cast<QWidget *>(popup) : m_opener.get();
        target->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(target, Deadline::Window));
        auto *reload = popup->findChild<QAction *>(u"reloadAction"_s);
        QVERIFY(reload);
        QSignalSpy reloads(reload, &QAction::triggered);
        QSignalSpy loaded(popup->page(), &QWebEnginePage::loadFinished);
        QTest::keyClick(target->windowHandle(), Qt::Key_F5);
        if (!inPopup) {
            // The key has been taken: a reload of the pop-up's would have
            // been asked for by now. The engine makes one reload of two in a
            // row, so the pop-up's own F5 comes only after this check.
            QCOMPARE(reloads.count(), 0);
            popup->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(popup, Deadline::Window));
            QTest::keyClick(popup->windowHandle(), Qt::Key_F5);
        }
        QVERIFY2(loaded.wait(Deadline::PageLoad), "the pop-up's reload did not end");
        QCOMPARE(reloads.count(), 1);
        // The server's count is what says the page was fetched once more: on
        // a loaded machine the engine was seen to report one reload's end twice.
        QVERIFY(loaded.last().at(0).toBool());
        QCOMPARE(m_operator->requestCount(u"/counted.html"_s, "GET"), fetches);
    }

    // A pop-up's renderer that crashes is reloaded, as the client's own
    // pages are: three times in a row, then its window says so in the
    // client's words and waits for 重试.
    void crashedPopupIsReloaded_data()
    {
        QTest::addColumn<int>("crashes");
        QTest::addColumn<bool>("stops");
        QTest::newRow("one crash: reloaded") << 1 << false;
        QTest::newRow("a fourth crash in a row: the error view, then 重试") << 4 << true;
    }

    void crashedPopupIsReloaded()
    {
        QFETCH(int, crashes);
        QFETCH(bool, stops);
        const QString path = u"/crashes.html"_s;
        PopupBrowserWindow *popup = openPopupOf(path);
        QVERIFY(popup);
        QTRY_VERIFY2_WITH_TIMEOUT(popup->isShowingPage() && !popup->page()->isBusy(),
                                  qPrintable(u"the window is at "_s + popup->page()->url().toString()),
                                  Deadline::PageLoad);
        auto *errorView = popup->findChild<QWidget *>(u"errorView"_s);

        for (int crash = 1; crash <= crashes; ++crash) {
            const int fetches = m_operator->requestCount(path, "GET");
            QSignalSpy terminated(popup->page(), &QWebEnginePage::renderProcessTerminated);
            // The reload's renderer may not have started yet when its request is seen.
            QTRY_VERIFY2_WITH_TIMEOUT(killRenderer(popup->page()), qPrintable(u"crash %1: no renderer to end"_s.arg(crash)),
                                      Deadline::PageLoad);
            QVERIFY2(terminated.wait(Deadline::PageLoad), qPrintable(u"crash %1 not seen"_s.arg(crash)));
            if (stops && crash == crashes)
                break;
            QVERIFY2(QTest::qWaitFor([&] { return m_operator->requestCount(path, "GET") > fetches; },
                                     Deadline::PageLoad),
                     qPrintable(u"crash %1 not reloaded: %2 fetches"_s.arg(crash).arg(fetches)));
            QTRY_VERIFY2_WITH_TIMEOUT(!popup->page()->isBusy(),
                                      qPrintable(u"still loading "_s + popup->page()->url().toString()), Deadline::PageLoad);
            QVERIFY(!errorView || errorView->isHidden());
        }
        if (!stops)
            return;
        QVERIFY(errorView);
        QTRY_VERIFY2_WITH_TIMEOUT(errorView->isVisible(), qPrintable(widgetSeen(errorView)), Deadline::PageLoad);
        const QString message = errorView->findChild<QLabel *>(u"errorMessage"_s)->text();
        QVERIFY2(message.contains(u"多次意外退出"_s), qPrintable(message));
        const int fetches = m_operator->requestCount(path, "GET");
        QTest::mouseClick(errorView->findChild<QPushButton *>(u"retryButton"_s), Qt::LeftButton);
        QTRY_COMPARE_GT_WITH_TIMEOUT(m_operator->requestCount(path, "GET"), fetches, Deadline::PageLoad);
        QTRY_VERIFY2_WITH_TIMEOUT(errorView->isHidden(), qPrintable(widgetSeen(errorView)), Deadline::PageLoad);
    }

    // A pop-up whose site is down says so in the client's error view, as the
    // client's own pages do, and its page comes by itself once the site
    // answers.
    void unreachablePopupComesBackByItself()
    {
        SiteGate gate;
        QVERIFY(gate.listen());
        const QUrl address(u"http://127.0.0.1:%1/back.html"_s.arg(gate.port()));
        WebPage *page = openOpener(u"/plain.html"_s);
        QVERIFY(page);
        allowWithoutGesture(page);
        PopupBrowserWindow *popup = openFromScript(page, u"window.open('%1')"_s.arg(address.toString()));
        QVERIFY(popup);
        auto *errorView = popup->findChild<QWidget *>(u"errorView"_s);
        QVERIFY2(errorView, "the pop-up has no error view to show");
        QTRY_VERIFY2_WITH_TIMEOUT(errorView->isVisible(), qPrintable(widgetSeen(errorView)), Deadline::PageLoad);
        const QString message = errorView->findChild<QLabel *>(u"errorMessage"_s)->text();
        QVERIFY2(message.contains(u"秒后自动重试"_s), qPrintable(message));
        QVERIFY2(gate.resets() >= 1, "the pop-up failed without reaching the site's port");

        DemoOperator later;
        later.setQuiet(true);
        QVERIFY(later.start());
        later.addPage(u"/back.html"_s, "text/html", html(u"<p>back</p>"_s, u"Back"_s));
        gate.open(later.port());
        QTRY_VERIFY2_WITH_TIMEOUT(errorView->isHidden(), qPrintable(widgetSeen(errorView)), Deadline::PageLoad);
        QTRY_COMPARE_WITH_TIMEOUT(popup->windowTitle(), u"Back"_s, Deadline::PageLoad);
        QVERIFY(popup->isShowingPage());
        QCOMPARE(popup->page()->url(), address);
    }

    // A pop-up that stops answering gets the notice within the client's
    // limits (no answer within 10 s, asked every 2 s); its 重新加载 ends the
    // renderer and loads the page again, which is no crash.
    void stuckPopupGetsTheNotice()
    {
        const QString path = u"/spins.html"_s;
        PopupBrowserWindow *popup = openPopupOf(path);
        QVERIFY(popup);
        QTRY_VERIFY2_WITH_TIMEOUT(popup->isShowingPage(),
                                  qPrintable(u"the window is at "_s + popup->page()->url().toString()),
                                  Deadline::PageLoad);
        auto *notice = popup->findChild<QWidget *>(u"stuckNotice"_s);
        QVERIFY2(notice, "the pop-up has no notice to show");
        QTRY_VERIFY2_WITH_TIMEOUT(notice->isVisible(), qPrintable(widgetSeen(notice)), 2 * Deadline::PageLoad);
        QVERIFY(notice->mapTo(popup, QPoint(0, 0)).y() >= popup->pageMargins().top());

        const qint64 stuckPid = popup->page()->renderProcessPid();
        const int fetches = m_operator->requestCount(path, "GET");
        QTest::mouseClick(notice->findChild<QPushButton *>(u"reloadStuckButton"_s), Qt::LeftButton);
        QTRY_COMPARE_GT_WITH_TIMEOUT(m_operator->requestCount(path, "GET"), fetches, Deadline::PageLoad);
        QVERIFY(popup->page()->renderProcessPid() != stuckPid);
        QVERIFY(notice->isHidden());
        QVERIFY(popup->findChild<QWidget *>(u"errorView"_s)->isHidden());
    }

    // A stuck pop-up that is closed takes its renderer with it: the page
    // that opened it shares that renderer and would stay stuck behind it.
    void closedStuckPopupFreesItsRenderer()
    {
        WebPage *opener = openOpener(u"/plain.html"_s);
        QVERIFY(opener);
        allowWithoutGesture(opener);
        PopupBrowserWindow *popup = openFromScript(opener, u"window.open('/spins.html')"_s);
        QVERIFY(popup);
        auto *notice = popup->findChild<QWidget *>(u"stuckNotice"_s);
        QVERIFY(notice);
        QTRY_VERIFY2_WITH_TIMEOUT(notice->isVisible(), qPrintable(widgetSeen(notice)), 2 * Deadline::PageLoad);
        const qint64 stuckPid = popup->page()->renderProcessPid();
        QVERIFY(stuckPid > 0);
        QVERIFY(popup->close());
        QTRY_VERIFY2_WITH_TIMEOUT(::kill(pid_t(stuckPid), 0) != 0,
                                  qPrintable(u"renderer %1 still runs"_s.arg(stuckPid)), Deadline::PageLoad);
    }

    // Closed while its page's alert waits for the player, a pop-up goes once
    // the engine has its answer, not before and not never.
    void popupClosedWhileItsPageAsksGoes()
    {
        m_profile->setQuestionAsker(&PageDialog::ask);
        const auto noAsker = qScopeGuard([this] { m_profile->setQuestionAsker({}); });
        QPointer<PopupBrowserWindow> popup = openPopupOf(u"/asks.html"_s);
        QVERIFY(popup);
        WebPage *page = popup->page();

        // The alert's wait runs an event loop of its own: the close comes
        // from inside it, as the player's would.
        bool closed = false;
        QTimer player;
        connect(&player, &QTimer::timeout, this, [&] {
            if (popup && page->dialogs()->isOpen() && !std::exchange(closed, true))
                popup->close();
        });
        player.start(50);
        QTRY_VERIFY2_WITH_TIMEOUT(closed && !popup, qPrintable(u"the pop-up %1, its page %2"_s.arg(
                                                        popup && popup->isVisible() ? u"shown"_s : u"hidden"_s,
                                                        popup && page->dialogs()->isOpen() ? u"asking"_s
                                                                                          : u"done"_s)),
                                  Deadline::UiState);
        QVERIFY(m_popups->windows().isEmpty());
    }
};

QUELVARD_WEBTEST_MAIN(TestPopupWindows)
#include "tst_popupwindows.moc"
