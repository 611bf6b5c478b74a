/*
 * Drives a real launcher window against a demo operator running in the test, and checks what the
 * player would see and what the operator was asked for. The operator starts once and is shared by
 * the tests, while each test opens its own launcher, which cleanup() destroys. Most tests open a
 * channel, wait for its lobby to load, then click, drop or type, and compare the windows asked
 * for, the request counts or the lobby's address. Pages a test adds to the operator must be there
 * before the launcher opens, because the lobby starts loading at once.
 */
#include "browser/clientprofile.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "controls/skinbutton.h"
#include "core/channeltable.h"
#include "deadlines.h"
#include "demooperator.h"
#include "browser/lobbypage.h"
#include "forms/launcherwindow.h"
#include "forms/popupbrowserwindow.h"
#include "forms/popupwindows.h"
#include "operatorfixture.h"
#include "seen.h"
#include "webtest.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEngineSettings>

#include <memory>

using namespace Qt::StringLiterals;

namespace {


} // namespace

class TestLauncherWindow : public QObject, public OperatorFixture
{
    Q_OBJECT

private:
    // Owned here rather than by a test, so a check that fails and returns early still leaves the
    // window to cleanup().
    std::unique_ptr<LauncherWindow> m_launcher;

    // The returned pointer is only borrowed: it is valid until cleanup() or the next launcher
    // takes the place of this one.
    LauncherWindow *openLauncher(int channelId)
    {
        m_launcher = std::make_unique<LauncherWindow>(std::make_unique<LobbyPage>(demoChannel(channelId), *m_profile));
        // Watching starts before the window is shown and before any test waits, so window requests
        // made while the lobby loads are recorded too.
        m_popups->watch(m_launcher->browser()->webPage());
        m_launcher->show();
        return m_launcher.get();
    }

    // The order of the names counts: channels() compares the windows asked for as a list, so its
    // linkAddresses follow the same order of home, recharge, service, forum.
    void clickLinkButtons()
    {
        for (const char16_t *name : {u"homeButton", u"rechargeButton", u"serviceButton", u"forumButton"}) {
            auto *button = m_launcher->findChild<SkinButton *>(QString::fromUtf16(name));
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startOperator());
        // The channel 1 row of channels() waits for this path. The page sets no background of its
        // own, so the colour checked there can't come from it.
        m_operator->addPage(u"/s/wd/lobby-login.html"_s, "text/html",
                            "<!DOCTYPE html><title>Channel 1 lobby</title><p>lobby</p>");
        openPopupWindows();
    }

    void cleanup()
    {
        // The launcher goes first, so it no longer exists when the remaining windows are closed.
        // This runs after each data row, also a failed one.
        m_launcher.reset();
        closeWindows();
    }

    void cleanupTestCase() { stopOperator(); }

    // An empty lobbyPath means the launcher must show a blank page. HOST in a link stands for the
    // channel's own host, which channels() fills in, and the links are listed in the order in
    // which the buttons are clicked.
    void channels_data()
    {
        QTest::addColumn<int>("channelId");
        QTest::addColumn<QString>("lobbyPath");
        QTest::addColumn<bool>("testControls");
        QTest::addColumn<QStringList>("linkAddresses");

        QTest::newRow("7: demo lobby, four links")
            << 7 << u"/wd/"_s << false
            << QStringList{u"http://HOST/"_s, u"http://HOST/?game_id=15"_s,
                           u"http://HOST/kefu.html"_s, u"http://HOST/forumdisplay.php?fid=91"_s};
        QTest::newRow("1: lobby out of sight at first, https recharge")
            << 1 << u"/s/wd/lobby-login.html"_s << false
            << QStringList{u"http://HOST/"_s, u"https://HOST/deposit/depositeFromGame.do?product=QVRD"_s,
                           u"http://HOST/user/center/centerOpen.do?product=QVRD&source=demo"_s,
                           u"http://HOST/forum-1245-1.html"_s};
        QTest::newRow("0: test build, blank, test controls, no links")
            << 0 << QString() << true << QStringList();
        QTest::newRow("8: no entry, blank, no links") << 8 << QString() << false << QStringList();
    }

    void channels()
    {
        QFETCH(int, channelId);
        QFETCH(QString, lobbyPath);
        QFETCH(bool, testControls);
        QFETCH(QStringList, linkAddresses);

        LauncherWindow *launcher = openLauncher(channelId);
        WebView *browser = launcher->browser();
        // Set up before the first wait, so documents that complete during the waits below are
        // counted.
        QSignalSpy complete(browser->webPage(), &WebPage::documentComplete);
        // Channel 1 starts with its browser 1000 pixels to the left, out of sight. The same
        // position must be 0 further down, once a document has completed.
        QCOMPARE(browser->x(), channelId == 1 ? -1000 : 0);

        QCOMPARE(launcher->findChild<QLineEdit *>(u"testAddressEdit"_s)->isVisible(), testControls);
        QCOMPARE(launcher->findChild<QPushButton *>(u"testNavigateButton"_s)->isVisible(), testControls);

        if (lobbyPath.isEmpty()) {
            QTRY_COMPARE_GE_WITH_TIMEOUT(complete.count(), 1, Deadline::PageLoad);
            QCOMPARE(browser->webPage()->url(), QUrl(u"about:blank"_s));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(browser->webPage()->url(), m_operator->url(lobbyPath), Deadline::PageLoad);
            QTRY_COMPARE_GE_WITH_TIMEOUT(complete.count(), 1, Deadline::PageLoad);
            // Exactly one request: a second one would mean that the client loaded the lobby again
            // on its own.
            QCOMPARE(m_operator->requestCount(lobbyPath, "GET"), 1);
        }
        // Every completed document is adapted and the browser brought into view.
        QCOMPARE(browser->x(), 0);
        // Polled rather than read once, as the style may arrive shortly after the document
        // completes. The engine gives computed colours in this rgb() form, so the text must match
        // to the space.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(browser->webPage(), u"getComputedStyle(document.body).backgroundColor"_s),
                                  QVariant(u"rgb(14, 9, 5)"_s), Deadline::Script);

        clickLinkButtons();
        QStringList expected = linkAddresses;
        expected.replaceInStrings(u"HOST"_s, demoChannel(channelId).hosts.channel);
        if (expected.isEmpty()) {
            // A window opened as the buttons open theirs, after them: a window
            // of theirs would have come first.
            const QString marker = m_operator->url(u"/after-the-buttons.html"_s).toString();
            WebPage *page = browser->webPage();
            // Without this the engine holds back a window that a script opens with no click behind
            // it, and the marker would not arrive.
            page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
            page->runClientScript(openWindowScript(marker));
            // The whole list is compared, so an address from one of the buttons ahead of the
            // marker fails the row.
            QTRY_COMPARE_WITH_TIMEOUT(requestedAddresses(*m_popups), QStringList{marker}, Deadline::PageLoad);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(requestedAddresses(*m_popups), expected, Deadline::PageLoad);
        }
    }

    // An ad frame from another site may not open windows by itself; the
    // lobby's link buttons and the lobby on the player's click still may.
    void foreignFrameGetsNoWindowWithoutAClick()
    {
        // Another origin on the same server: localhost is not 127.0.0.1.
        const QString foreign = u"http://localhost:%1"_s.arg(m_operator->port());
        m_operator->addPage(u"/wd/"_s, "text/html",
                            u"<!DOCTYPE html><title>Lobby with an ad</title><body style=\"margin:0\">"
                            "<button onclick=\"window.open('/own.html')\" "
                            "style=\"position:fixed;left:0;top:0;width:300px;height:150px\">own</button>"
                            "<iframe src=\"%1/ad.html\" style=\"position:fixed;top:200px\"></iframe>"_s
                                .arg(foreign).toUtf8());
        // Then the ad goes on to a page of its own: the engine hears of that
        // navigation after the window the ad asked for.
        m_operator->addPage(u"/ad.html"_s, "text/html",
                            u"<!DOCTYPE html><script>window.open('%1/from-ad.html');"
                            " location.href = '/ad-went-on.html';</script>"_s
                                .arg(foreign).toUtf8());
        m_operator->addPage(u"/ad-went-on.html"_s, "text/html", "<!DOCTYPE html><title>ad</title>");
        m_operator->addPage(u"/own.html"_s, "text/html", "<!DOCTYPE html><title>own</title>");
        // Runs on early returns as well. The operator outlives this test, and a later one that
        // opens channel 7 must not get the lobby with the ad.
        const auto restore = qScopeGuard([&] {
            for (const QString &path : {u"/wd/"_s, u"/ad.html"_s, u"/ad-went-on.html"_s, u"/own.html"_s})
                m_operator->removePage(path);
        });

        LauncherWindow *launcher = openLauncher(7);
        WebPage *lobby = launcher->browser()->webPage();
        QTRY_COMPARE_WITH_TIMEOUT(lobby->title(), u"Lobby with an ad"_s, Deadline::PageLoad);
        // Once the ad's next page has been fetched, the window it asked for earlier has been
        // decided on, so the empty list checked next is a result and not just a check made too
        // soon.
        QTRY_VERIFY2_WITH_TIMEOUT(m_operator->requestCount(u"/ad-went-on.html"_s, "GET") >= 1,
                                  qPrintable(u"the ad did not go on; the ad was fetched %1 times"_s.arg(
                                      m_operator->requestCount(u"/ad.html"_s, "GET"))),
                                  Deadline::PageLoad);
        QCOMPARE(requestedAddresses(*m_popups), QStringList());

        auto *forum = launcher->findChild<SkinButton *>(u"forumButton"_s);
        QTest::mouseClick(forum, Qt::LeftButton, {}, QPoint(10, 10));
        const QString host = demoChannel(7).hosts.channel;
        const QString forumAddress = u"http://%1/forumdisplay.php?fid=91"_s.arg(host);
        QTRY_COMPARE_WITH_TIMEOUT(requestedAddresses(*m_popups), QStringList{forumAddress}, Deadline::PageLoad);

        // The engine takes mouse input in an inner widget, which the view names as its focus
        // proxy; clicks sent to the view itself would not reach the page.
        QWidget *input = launcher->browser()->focusProxy();
        QVERIFY(input);
        QVERIFY2(framesDrawn(lobby, Deadline::PageLoad), "the lobby drew no frames");
        // The point (100, 70) lies within the lobby's 300 by 150 button and above the ad frame,
        // which starts at 200, so the click belongs to the lobby and not to the ad.
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 70));
        // The list keeps growing through the test: the forum window from the step before comes
        // first, then the one from the lobby's button.
        QTRY_COMPARE_WITH_TIMEOUT(requestedAddresses(*m_popups),
                                  (QStringList{forumAddress, u"http://%1/own.html"_s.arg(host)}), Deadline::PageLoad);
        QCOMPARE(m_operator->requestCount(u"/from-ad.html"_s, "GET"), 0);
    }

    // An address dropped on the launcher (a link dragged from a browser)
    // does not replace the lobby. The lobby takes drags, as a game may, but
    // leaves the drop itself to the client: after it, the lobby is still there.
    void droppedAddressDoesNotReplaceTheLobby()
    {
        // Cancelling dragover tells the engine that the page accepts drops; the drop event is not
        // cancelled, so its default action stays open. The report waits 300 ms because a page
        // replaced in the meantime loses its timer and can't send it.
        m_operator->addPage(u"/wd/"_s, "text/html",
                            "<!DOCTYPE html><title>Lobby</title><body style=\"margin:0;height:100vh\"><script>"
                            "addEventListener('dragover', e => { e.preventDefault(); fetch('/drag-seen', { method: 'POST' }); });"
                            "addEventListener('drop', () => setTimeout(() => fetch('/after-drop', { method: 'POST' }), 300));"
                            "</script>");
        m_operator->addPage(u"/dropped.html"_s, "text/html", "<!DOCTYPE html><title>dropped</title>");
        const auto restore = qScopeGuard([&] {
            m_operator->removePage(u"/wd/"_s);
            m_operator->removePage(u"/dropped.html"_s);
        });
        LauncherWindow *launcher = openLauncher(7);
        WebPage *lobby = launcher->browser()->webPage();
        QTRY_COMPARE_WITH_TIMEOUT(lobby->title(), u"Lobby"_s, Deadline::PageLoad);
        QVERIFY2(framesDrawn(lobby, Deadline::PageLoad), "the lobby drew no frames");
        const QUrl lobbyUrl = lobby->url();

        QWidget *target = launcher->browser()->focusProxy();
        QVERIFY(target);
        // The drag events keep only a pointer to this data, so it must live until the drop has
        // been sent.
        QMimeData dragged;
        const QUrl dropped = m_operator->url(u"/dropped.html"_s);
        dragged.setUrls({dropped});
        dragged.setText(dropped.toString());
        const QPoint at = target->rect().center();
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, actions, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // The page has the drag over it before it is let go.
        QVERIFY2(QTest::qWaitFor([&] {
            // Sent anew on each poll: the page handles the drag in its own process, and a single
            // move might come before it is ready to answer.
            QDragMoveEvent move(at, actions, &dragged, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
            return m_operator->requestCount(u"/drag-seen"_s, "POST") >= 1;
        }, Deadline::PageLoad), "the drag never reached the lobby's page");
        QDropEvent drop(QPointF(at), actions, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // The page's own word after the drop: it is still there.
        QVERIFY2(QTest::qWaitFor([&] {
            // Either outcome ends the wait: the lobby reporting that it survived, or the dropped
            // page being fetched. The checks below tell which one it was.
            return m_operator->requestCount(u"/after-drop"_s, "POST") == 1 || m_operator->requestCount(u"/dropped.html"_s) > 0;
        }, Deadline::PageLoad), "the drop never reached the lobby's page");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // The expected failure applies to the next check only, and Abort ends the test there, so
        // the address comparison after it is not reached. Should that check pass after all, Qt
        // Test reports an unexpected pass.
        QEXPECT_FAIL("", "Qt 6.8 opens a dropped address in a page of its own (a new window's) whatever "
                         "NavigateOnDropEnabled says; not mended yet", Abort);
#endif
        QVERIFY2(m_operator->requestCount(u"/dropped.html"_s) == 0, "the address dropped on the launcher replaced the lobby");
        QCOMPARE(lobby->url(), lobbyUrl);
    }

    // An operator that is down: the lobby area says so in the client's own
    // view, and the lobby comes by itself once the operator answers.
    void unreachableLobbyComesBackByItself()
    {
        // The gate holds one port for the whole test: it resets connections at first and later
        // passes them on. The lobby's address therefore stays the same while the operator behind
        // it comes up.
        SiteGate gate;
        QVERIFY(gate.listen());
        const quint16 port = gate.port();

        ChannelHosts hosts;
        hosts.channel = u"127.0.0.1:%1"_s.arg(port);
        // Built by hand instead of through openLauncher(), because the channel's host must be the
        // gate's port and not the demo operator's.
        m_launcher = std::make_unique<LauncherWindow>(std::make_unique<LobbyPage>(ChannelConfig{7, hosts}, *m_profile));
        m_launcher->show();
        auto *errorView = m_launcher->findChild<QWidget *>(u"errorView"_s);
        QVERIFY(errorView);
        QTRY_VERIFY2_WITH_TIMEOUT(errorView->isVisible(), qPrintable(widgetSeen(errorView)), Deadline::PageLoad);
        QVERIFY(!m_launcher->browser()->isVisible()); // not the engine's own error page
        const QString message = m_launcher->findChild<QLabel *>(u"errorMessage"_s)->text();
        QVERIFY2(message.startsWith(u"游戏大厅加载失败"_s) && message.contains(u"秒后自动重试"_s),
                 qPrintable(message));
        QVERIFY(m_launcher->findChild<QPushButton *>(u"retryButton"_s)->isVisible());
        // Shows that the error came from a refused connection at the gate and not from some
        // failure before the network was reached.
        QVERIFY2(gate.resets() >= 1, "the lobby failed without reaching the operator's port");

        DemoOperator later;
        later.setQuiet(true);
        QVERIFY(later.start());
        // The late operator listens on a port of its own, and the gate leads to it. Nothing is
        // clicked from here on, so the lobby can only come back by the client's own retry.
        gate.open(later.port());
        const QUrl lobby(u"http://127.0.0.1:%1/wd/"_s.arg(port));
        QTRY_COMPARE_WITH_TIMEOUT(m_launcher->browser()->webPage()->url(), lobby, Deadline::PageLoad);
        QTRY_VERIFY2_WITH_TIMEOUT(!errorView->isVisible(), qPrintable(widgetSeen(errorView)), Deadline::PageLoad);
        QTRY_VERIFY2_WITH_TIMEOUT(m_launcher->browser()->isVisible(), qPrintable(widgetSeen(m_launcher->browser())),
                                  Deadline::UiState);
        QCOMPARE(later.requestCount(u"/wd/"_s, "GET"), 1);
    }

    void testButtonNavigatesToTheTextAsIs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("an address") << u"%1/forumdisplay.php?fid=91"_s;
        QTest::newRow("not an address") << u"just some words"_s;
    }

    void testButtonNavigatesToTheTextAsIs()
    {
        QFETCH(QString, text);
        // Only the address row has a place for the origin; calling arg() on text without one would
        // print a warning.
        if (text.contains(u"%1"_s))
            text = text.arg(m_operator->origin());

        LauncherWindow *launcher = openLauncher(TestChannelId);
        WebPage *page = launcher->browser()->webPage();
        launcher->findChild<QLineEdit *>(u"testAddressEdit"_s)->setText(text);
        QTest::mouseClick(launcher->findChild<QPushButton *>(u"testNavigateButton"_s), Qt::LeftButton);
        // "just some words" has no scheme, so QUrl calls it relative. No address can be predicted
        // for it, so the test looks for the words in whatever page comes up.
        if (QUrl(text).isRelative()) {
            QString shown;
            const auto showsText = [&] {
                shown = evaluate(page, u"document.body ? document.body.innerText : ''"_s).toString();
                return shown.contains(text);
            };
            QTRY_VERIFY2_WITH_TIMEOUT(showsText(), qPrintable(u"the page shows: "_s + shown.left(200)),
                                      Deadline::PageLoad);
        } else {
            // Compares the address asked for rather than the one arrived at, so a redirect or a
            // failed load would not change the result.
            QTRY_COMPARE_WITH_TIMEOUT(page->requestedUrl(), QUrl(text), Deadline::PageLoad);
        }
    }

    void maskFollowsTheArtwork_data()
    {
        QTest::addColumn<int>("channelId");
        QTest::newRow("7: test box hidden, the artwork keeps its shape") << 7;
        QTest::newRow("0: test box shown and not cut") << 0;
    }

    void maskFollowsTheArtwork()
    {
        QFETCH(int, channelId);
        LauncherWindow *launcher = openLauncher(channelId);
        const QRegion mask = launcher->mask();
        QVERIFY(!mask.isEmpty());

        // Scaled to the window's size so that its pixels line up with the mask. The fast
        // transformation picks existing pixels without blending, which keeps fully clear and fully
        // opaque ones exact at the edges.
        const QImage background = QImage(u":/artwork/launcher/background.png"_s)
                                      .scaled(LauncherWindow::ClientSize, Qt::IgnoreAspectRatio,
                                              Qt::FastTransformation);
        QList<QRect> controls;
        // Direct children only: their geometry is in the launcher's coordinates, as the mask is,
        // while that of deeper widgets is relative to their own parents.
        for (QWidget *child : launcher->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Hidden controls (channel 7 hides the test box) must not cut into the shape.
            if (child->isHidden())
                continue;
            // The intersection equals the rectangle only if the mask covers all of it; a control
            // with one corner cut off fails.
            QVERIFY2(mask.intersected(child->geometry()) == QRegion(child->geometry()),
                     qPrintable(child->objectName()));
            controls.append(child->geometry());
        }

        int transparentOutside = 0;
        // Every seventh pixel in both directions, 0, 7, 14 and so on, which tests about one pixel
        // in 49.
        for (int y = 0; y < background.height(); y += 7) {
            for (int x = 0; x < background.width(); x += 7) {
                const QPoint point(x, y);
                const bool inControl = std::any_of(controls.cbegin(), controls.cend(),
                                                   [&](const QRect &r) { return r.contains(point); });
                // A clear pixel must be cut away unless a visible control covers it, and an opaque
                // one must be kept. Half-transparent pixels, and clear ones under a control, are
                // not judged here.
                if (qAlpha(background.pixel(point)) == 0 && !inControl) {
                    ++transparentOutside;
                    QVERIFY2(!mask.contains(point), qPrintable(u"%1,%2"_s.arg(x).arg(y)));
                } else if (qAlpha(background.pixel(point)) == 255) {
                    QVERIFY2(mask.contains(point), qPrintable(u"%1,%2"_s.arg(x).arg(y)));
                }
            }
        }
        // Guards against an empty pass: with artwork that had no clear areas, or that failed to
        // load, the loop would have nothing to check and would still succeed.
        QVERIFY(transparentOutside > 1000);
    }
};

QUELVARD_WEBTEST_MAIN(TestLauncherWindow)
#include "tst_launcherwindow.moc"
