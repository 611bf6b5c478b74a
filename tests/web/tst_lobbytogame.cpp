#include "clientwindows.h"
#include "browser/pagekeeper.h"
#include "deadlines.h"
#include "forms/pagepanel.h"
#include "forms/popupbrowserwindow.h"
#include "logcount.h"
#include "seen.h"
#include "webtest.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEngineLoadingInfo>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {


// An address outside the engine that the client hears of as it hears of a
// hand-off, and that hands nothing over: a page goes there after what must
// come to nothing, and once it is reported that has been decided.
constexpr QStringView Marker{u"marker:reported-last"};

QByteArray html(const QString &body)
{
    return (u"<!DOCTYPE html><meta charset=\"utf-8\"><title>t</title>"_s + body).toUtf8();
}

} // namespace

// The road from the lobby to the game: which requests hand the game over, and
// what the player then sees.
class TestLobbyToGame : public QObject, public ClientFixture
{
    Q_OBJECT

private:
    // A launcher for `channelId` whose lobby is `lobbyPath`, handing over to a
    // hidden game window, as the client wires them.
    // `watch` runs before the row's lobby is asked for: its scripts may act
    // before its load is seen to have ended.
    bool openLauncher(int channelId, const QString &lobbyPath, const std::function<void()> &watch = {})
    {
        // Past the channel's own lobby, onto the row's.
        if (!openClient(channelId))
            return false;
        if (watch)
            watch();
        WebPage *page = lobby();
        page->navigate(m_operator->url(lobbyPath).toString());
        if (!QTest::qWaitFor([&] { return page->url() == m_operator->url(lobbyPath); }, Deadline::PageLoad)) {
            qWarning() << "the row's lobby did not load:" << page->url();
            return false;
        }
        return true;
    }

    // The player's click into the lobby, once it is loaded.
    void clickLobby()
    {
        QTRY_VERIFY2_WITH_TIMEOUT(!lobby()->isBusy(),
                                  qPrintable(u"still loading "_s + lobby()->url().toString()), Deadline::PageLoad);
        QVERIFY2(framesDrawn(lobby(), Deadline::PageLoad), "the lobby drew no frames");
        QWidget *input = launcher()->browser()->focusProxy();
        QVERIFY(input);
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 50));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startOperator());
        const QString marked = u"client://loadgame|%1/play.html?row=GAME"_s.arg(origin());
        const auto navigates = [](const QString &address) {
            return u"<script>setTimeout(function () { location.href = '%1'; }, 50);</script>"_s.arg(address);
        };
        // The same, then on to the marker address (one the client hears of by
        // the same way, and that hands nothing over).
        const auto navigatesThenMarks = [](const QString &address) {
            return u"<script>setTimeout(function () { location.href = '%1';"
                   " setTimeout(function () { location.href = '%2'; }, 0); }, 50);</script>"_s
                .arg(address, Marker);
        };
        const auto relays = [](const QString &address, const char *target) {
            return u"<script>setTimeout(function () { %1.postMessage({ quelvardNavigation: '%2' }, '*');"
                   " %1.postMessage({ quelvardNavigation: '%3' }, '*');"
                   " document.title = 'posted'; }, 500);</script>"_s.arg(QLatin1StringView(target), address,
                                                                       Marker);
        };
        const auto page = [&](const QString &path, const QString &body) {
            m_operator->addPage(path, "text/html", html(body));
        };

        page(u"/s/wd/lobby-login.html"_s, u"<p>channel 1 lobby</p>"_s);
        page(u"/play.html?row=GAME"_s, u"<p>game</p>"_s);
        page(u"/qvrd/play.html"_s, u"<p>channel 1 game</p>"_s);
        page(u"/page-navigates.html"_s, navigates(marked));
        // A scheme is the same in capitals; only the marker's own bytes count.
        page(u"/page-navigates-capital-scheme.html"_s,
             navigates(u"Client://loadgame|%1/play.html?row=GAME"_s.arg(origin())));
        page(u"/frame-navigates-capital-scheme.html"_s,
             navigates(u"XLIENT://loadgame|%1/play.html?row=GAME"_s.arg(origin())));
        // Not a valid address to the engine: only the client's script hears of it.
        page(u"/with-capital-marked-frame.html"_s,
             u"<iframe src=\"Client://loadgame|%1/play.html?row=GAME\"></iframe>"_s.arg(origin()));
        page(u"/with-own-capital-frame.html"_s,
             u"<iframe src=\"%1/frame-navigates-capital-scheme.html\"></iframe>"_s.arg(origin()));
        page(u"/page-navigates-then-marks.html"_s, navigatesThenMarks(marked));
        page(u"/frame-navigates.html"_s, navigates(marked));
        page(u"/frame-navigates-then-marks.html"_s, navigatesThenMarks(marked));
        page(u"/frame-navigates-tagged.html"_s, navigates(origin() + u"/qvrd/play.html"_s));
        page(u"/frame-relays.html"_s, relays(marked, "top"));
        page(u"/popup-relays.html"_s, relays(marked, "opener"));
        page(u"/with-own-frame.html"_s,
             u"<iframe src=\"%1/frame-navigates.html\"></iframe>"_s.arg(origin()));
        page(u"/with-own-tagged-frame.html"_s,
             u"<iframe src=\"%1/frame-navigates-tagged.html\"></iframe>"_s.arg(origin()));
        page(u"/with-marked-frame.html"_s, u"<iframe src=\"%1\"></iframe>"_s.arg(marked));
        page(u"/with-foreign-frame.html"_s,
             u"<iframe src=\"%1/frame-navigates-then-marks.html\"></iframe>"_s.arg(foreignOrigin()));
        page(u"/with-foreign-relay.html"_s,
             u"<iframe src=\"%1/frame-relays.html\"></iframe>"_s.arg(foreignOrigin()));
        // A lobby opens windows on the player's click only. The client's
        // listener hears a message before the page's own, which goes on to
        // the marker address once the pop-up's first message has come.
        page(u"/click-opens-relaying-popup.html"_s,
             u"<button onclick=\"window.open('%1/popup-relays.html')\" "
             "style=\"position:fixed;left:0;top:0;width:100%;height:100%\">open</button>"
             "<script>addEventListener('message', function () { location.href = '%2'; }, { once: true });"
             "</script>"_s.arg(origin(), Marker));
        page(u"/page-navigates-tagged.html"_s, navigates(origin() + u"/qvrd/play.html"_s));
        page(u"/measures.html"_s, u"<script>document.title = innerWidth + 'x' + innerHeight;</script>"_s);
        page(u"/hands-over-measuring.html"_s,
             navigates(u"client://loadgame|%1/measures.html"_s.arg(origin())));
        const auto redirect = [&](const QString &path, const QString &to) {
            m_operator->addPage(path, "text/html", QByteArray(), {{"Location", to.toUtf8()}});
        };
        redirect(u"/redirects-marked"_s, marked);
        redirect(u"/redirects-tagged"_s, origin() + u"/qvrd/play.html"_s);
        page(u"/page-follows-marked-redirect.html"_s, navigates(origin() + u"/redirects-marked"_s));
        page(u"/page-follows-tagged-redirect.html"_s, navigates(origin() + u"/redirects-tagged"_s));

        // Another site's moves on the lobby, and the lobby's own to other sites.
        const QString foreign = foreignOrigin();
        const auto fullPage = [](const QString &attributes) {
            return u"<button %1 style=\"position:fixed;left:0;top:0;width:100%;height:100%\">go</button>"_s.arg(attributes);
        };
        const auto framed = [](const QString &address) {
            return u"<body style=\"margin:0\"><iframe src=\"%1\" "
                   "style=\"position:fixed;left:0;top:0;width:100%;height:100%;border:0\"></iframe>"_s.arg(address);
        };
        page(u"/fake-login.html"_s, u"<p>your account expired, log in again</p>"_s);
        page(u"/foreign-went-on.html"_s, u"<p>elsewhere</p>"_s);
        page(u"/signin"_s, u"<p>signed in</p>"_s);
        for (const auto &[name, target] : {std::pair{u"fake"_s, foreign + u"/fake-login.html"_s},
                                          std::pair{u"tagged"_s, foreign + u"/qvrd/play.html"_s}}) {
            // Each goes on to a page of its own after its move on the lobby:
            // the engine hears of that after the move.
            page(u"/popup-sets-opener-%1.html"_s.arg(name),
                 u"<script>opener.location = '%1'; location.href = '/foreign-went-on.html';</script>"_s
                     .arg(target));
            page(u"/frame-sets-top-%1.html"_s.arg(name),
                 fullPage(u"onclick=\"top.location = '%1'; location.href = '/foreign-went-on.html'\""_s
                              .arg(target)));
            page(u"/click-opens-foreign-popup-%1.html"_s.arg(name),
                 fullPage(u"onclick=\"window.open('%1/popup-sets-opener-%2.html')\""_s.arg(foreign, name)));
            page(u"/click-in-foreign-frame-%1.html"_s.arg(name),
                 framed(u"%1/frame-sets-top-%2.html"_s.arg(foreign, name)));
        }
        page(u"/page-goes-abroad.html"_s, navigates(foreign + u"/fake-login.html"_s));
        page(u"/page-posts-abroad.html"_s,
             u"<form method=\"post\" action=\"%1/signin\"><input name=\"player\" value=\"p1\"></form>"
             "<script>setTimeout(function () { document.forms[0].submit(); }, 50);</script>"_s.arg(foreign));
        redirect(u"/redirects-abroad"_s, foreign + u"/fake-login.html"_s);
        page(u"/page-follows-redirect-abroad.html"_s, navigates(origin() + u"/redirects-abroad"_s));
        redirect(u"/redirects-foreign-tagged"_s, foreign + u"/qvrd/play.html"_s);
        page(u"/page-follows-foreign-redirect.html"_s,
             navigates(foreign + u"/redirects-foreign-tagged"_s));
    }

    void cleanup() { closeWindows(); }

    void cleanupTestCase() { stopOperator(); }

    void handOff_data()
    {
        QTest::addColumn<int>("channelId");
        QTest::addColumn<QString>("lobbyPath");
        QTest::addColumn<QString>("gamePath"); // empty: nothing may be handed over

        const QString game = u"/play.html?row=GAME"_s;
        QTest::newRow("lobby navigates to a marked address") << 7 << u"/page-navigates.html"_s << game;
        QTest::newRow("frame on the operator's host navigates there") << 7 << u"/with-own-frame.html"_s << game;
        QTest::newRow("lobby navigates to a marked address whose scheme has a capital")
            << 7 << u"/page-navigates-capital-scheme.html"_s << game;
        QTest::newRow("frame navigates to a marked address whose scheme is in capitals")
            << 7 << u"/with-own-capital-frame.html"_s << game;
        QTest::newRow("frame created with the marked address") << 7 << u"/with-marked-frame.html"_s << game;
        QTest::newRow("frame created with the marked address, its scheme with a capital")
            << 7 << u"/with-capital-marked-frame.html"_s << game;
        // Each row that hands nothing over goes on to the marker address.
        QTest::newRow("frame on another host navigates there: ignored")
            << 7 << u"/with-foreign-frame.html"_s << QString();
        QTest::newRow("frame on another host posts the relay message: ignored")
            << 7 << u"/with-foreign-relay.html"_s << QString();
        QTest::newRow("pop-up on the lobby's host posts to its opener: ignored")
            << 7 << u"/click-opens-relaying-popup.html"_s << QString();
        QTest::newRow("channel 1: lobby navigates to a tagged address")
            << 1 << u"/page-navigates-tagged.html"_s << u"/qvrd/play.html"_s;
        QTest::newRow("channel 1: frame navigates to a tagged address")
            << 1 << u"/with-own-tagged-frame.html"_s << u"/qvrd/play.html"_s;
        // The engine refuses a redirect to an unknown scheme before the
        // client sees the address; the lobby's load of it ends instead.
        QTest::newRow("server redirect to a marked address: nothing happens")
            << 7 << u"/page-follows-marked-redirect.html"_s << QString();
        QTest::newRow("channel 1: server redirect to a tagged address")
            << 1 << u"/page-follows-tagged-redirect.html"_s << u"/qvrd/play.html"_s;
        QTest::newRow("channel 1: a marked address without the tag: ignored")
            << 1 << u"/page-navigates-then-marks.html"_s << QString();
    }

    void handOff()
    {
        QFETCH(int, channelId);
        QFETCH(QString, lobbyPath);
        QFETCH(QString, gamePath);

        std::unique_ptr<QSignalSpy> spy;
        // Addresses of the lobby's loads that ended after a redirect was asked for.
        QList<QUrl> ended;
        QVERIFY(openLauncher(channelId, lobbyPath, [&] {
            spy = std::make_unique<QSignalSpy>(lobby(), &WebPage::beforeNavigate);
            connect(lobby(), &QWebEnginePage::loadingChanged, this, [&](const QWebEngineLoadingInfo &info) {
                if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus
                    && m_operator->requestCount(u"/redirects-marked"_s) >= 1)
                    ended.append(info.url());
            });
        }));
        const QSignalSpy &reports = *spy;

        if (lobbyPath.startsWith(u"/click-"_s))
            clickLobby();
        if (gamePath.isEmpty()) {
            const auto seen = [&] {
                QStringList addresses;
                for (const QList<QVariant> &report : std::as_const(reports))
                    addresses.append(report.at(0).toString());
                return addresses;
            };
            if (lobbyPath == u"/page-follows-marked-redirect.html"_s) {
                // Its address is not always kept with the failure.
                const auto redirectEnded = [&] {
                    return std::any_of(ended.cbegin(), ended.cend(),
                                       [&](const QUrl &url) { return url != m_operator->url(lobbyPath); });
                };
                QTRY_VERIFY2_WITH_TIMEOUT(redirectEnded(),
                                          qPrintable(u"the redirect's load did not end; ended: %1; requests for it: %2"_s
                                                         .arg(QUrl::toStringList(ended).join(u", "_s))
                                                         .arg(m_operator->requestCount(u"/redirects-marked"_s))),
                                          Deadline::PageLoad);
            } else {
                QTRY_VERIFY2_WITH_TIMEOUT(seen().contains(Marker),
                                          qPrintable(u"the marker was not reported; reported: "_s
                                                     + seen().join(u", "_s)),
                                          Deadline::PageLoad);
            }
            QVERIFY(launcher()->isVisible());
            QVERIFY(!game()->isVisible());
            QVERIFY(!game()->gamePage().isGameLoaded());
            QCOMPARE(m_operator->requestCount(u"/play.html?row=GAME"_s), 0);
            QCOMPARE(lobby()->url(), m_operator->url(lobbyPath));
            return;
        }

        QTRY_VERIFY2_WITH_TIMEOUT(game()->isVisible(), qPrintable(widgetSeen(game())), Deadline::PageLoad);
        QVERIFY(!launcher()->isVisible());
        QVERIFY(game()->gamePage().isGameLoaded());
        QTRY_COMPARE_WITH_TIMEOUT(gamePage()->url(), m_operator->url(gamePath), Deadline::PageLoad);
        QTRY_VERIFY2_WITH_TIMEOUT(game()->browser()->isVisible(), qPrintable(widgetSeen(game()->browser())),
                                  Deadline::PageLoad);
        if (channelId == DirectHandOffChannelId)
            QCOMPARE(lobby()->url(), m_operator->url(lobbyPath));
        else
            QTRY_COMPARE_WITH_TIMEOUT(lobby()->url(), QUrl(u"about:blank"_s), Deadline::PageLoad);

        // One choice of a server, one request for the game: the game's page
        // has loaded by now, after any second hand-off of the same choice.
        QTRY_VERIFY2_WITH_TIMEOUT(!gamePage()->isLoading(),
                                  qPrintable(u"still loading "_s + gamePage()->url().toString()), Deadline::PageLoad);
        QCOMPARE(m_operator->requestCount(gamePath), 1);
    }

    // The launcher shows the operator's pages, and another site only where
    // the lobby itself went; no other site's move hands the game over.
    void lobbyShowsOnlyWhereItWent_data()
    {
        QTest::addColumn<int>("channelId");
        QTest::addColumn<QString>("lobbyPath");
        QTest::addColumn<QString>("shownPath"); // on the other host; empty: the lobby stays

        QTest::newRow("pop-up on another host sets opener.location: refused")
            << 7 << u"/click-opens-foreign-popup-fake.html"_s << QString();
        QTest::newRow("ad frame on another host sets top.location on a click: refused")
            << 7 << u"/click-in-foreign-frame-fake.html"_s << QString();
        QTest::newRow("lobby goes to another host: shown under its host")
            << 7 << u"/page-goes-abroad.html"_s << u"/fake-login.html"_s;
        QTest::newRow("lobby posts a form to another host: shown under its host")
            << 7 << u"/page-posts-abroad.html"_s << u"/signin"_s;
        QTest::newRow("operator host redirects to another host: shown under its host")
            << 7 << u"/page-follows-redirect-abroad.html"_s << u"/fake-login.html"_s;
        QTest::newRow("channel 1: pop-up on another host sets opener.location to a tagged address: refused")
            << 1 << u"/click-opens-foreign-popup-tagged.html"_s << QString();
        QTest::newRow("channel 1: ad frame sets top.location to a tagged address: refused")
            << 1 << u"/click-in-foreign-frame-tagged.html"_s << QString();
        QTest::newRow("channel 1: another host redirects to a tagged address: no game")
            << 1 << u"/page-follows-foreign-redirect.html"_s << u"/qvrd/play.html"_s;
    }

    void lobbyShowsOnlyWhereItWent()
    {
        QFETCH(int, channelId);
        QFETCH(QString, lobbyPath);
        QFETCH(QString, shownPath);

        QVERIFY(openLauncher(channelId, lobbyPath));
        const LogCount refused("quelvard.navigation", u"Refused to show"_s);
        if (lobbyPath.startsWith(u"/click-"_s)) {
            // A frame of another process may miss the first clicks after its load.
            QVERIFY(QTest::qWaitFor([&] {
                clickLobby();
                return QTest::qWaitFor([&] {
                    return refused.count() >= 1 || lobby()->url() != m_operator->url(lobbyPath)
                        || game()->gamePage().isGameLoaded();
                }, 1000);
            }, Deadline::PageLoad));
        }
        auto *strip = launcher()->findChild<QLabel *>(u"hostStrip"_s);
        QVERIFY(strip);

        if (shownPath.isEmpty()) {
            // The other site's page went on after its move: by the time the
            // engine asks for that, it has started or refused the move.
            QTRY_VERIFY2_WITH_TIMEOUT(m_operator->requestCount(u"/foreign-went-on.html"_s) >= 1,
                                      qPrintable(u"the other site's page did not go on; refused: %1"_s
                                                     .arg(refused.count())),
                                      Deadline::PageLoad);
            QCOMPARE(lobby()->url(), m_operator->url(lobbyPath));
            QVERIFY(refused.count() >= 1);
            QCOMPARE(m_operator->requestCount(u"/fake-login.html"_s), 0);
            QVERIFY(strip->isHidden());
        } else {
            const QUrl shown(foreignOrigin() + shownPath);
            QTRY_COMPARE_WITH_TIMEOUT(lobby()->url(), shown, Deadline::PageLoad);
            QTRY_VERIFY2_WITH_TIMEOUT(strip->isVisible(), qPrintable(widgetSeen(strip)), Deadline::UiState);
            QVERIFY2(strip->text().contains(shown.authority()), qPrintable(strip->text()));
            QCOMPARE(refused.count(), 0);
            if (shownPath == u"/signin"_s)
                QCOMPARE(m_operator->requestCount(shownPath, "POST"), 1);
        }
        QVERIFY(!game()->isVisible());
        QVERIFY(!game()->gamePage().isGameLoaded());
    }

    // The strip names another web site shown in the launcher; a document
    // with no web address (a blank or data: page) has no site to name.
    void hostStripOnlyForAnotherWebSite_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("strip");
        QTest::newRow("a blank page: no strip") << u"about:blank"_s << false;
        QTest::newRow("a data: document: no strip") << u"data:text/html,data"_s << false;
        QTest::newRow("the channel's own page: no strip") << u"ORIGIN/s/wd/lobby-login.html"_s << false;
        QTest::newRow("another site: its strip") << u"FOREIGN/fake-login.html"_s << true;
    }

    void hostStripOnlyForAnotherWebSite()
    {
        QFETCH(QString, address);
        QFETCH(bool, strip);
        address.replace(u"ORIGIN"_s, origin()).replace(u"FOREIGN"_s, foreignOrigin());
        QVERIFY(openLauncher(7, u"/s/wd/lobby-login.html"_s));
        auto *shown = launcher()->findChild<QLabel *>(u"hostStrip"_s);
        QVERIFY(shown);
        // The client's own load, as the address box of the test build makes.
        lobby()->navigate(address);
        QTRY_VERIFY_WITH_TIMEOUT(lobby()->url() == QUrl(address) && !lobby()->isBusy(), Deadline::PageLoad);
        QVERIFY2(shown->isVisible() == strip,
                 qPrintable(u"the host strip is %1 over %2"_s.arg(shown->isVisible() ? u"shown"_s : u"hidden"_s,
                                                                   address)));
    }

    // A sign-in provider on a host as long as a name may be: the strip cuts
    // its middle, never the end that names the site and its port.
    void longHostKeepsItsEndInTheStrip()
    {
        QVERIFY(openLauncher(7, u"/s/wd/lobby-login.html"_s));
        auto *strip = launcher()->findChild<QLabel *>(u"hostStrip"_s);
        QVERIFY(strip);
        QString host = u"127.0.0.1.quelvard-official-lobby.login.secure."_s;
        while (host.size() + 9 + 21 <= 253)
            host += u"aaaaaaaa."_s;
        host += u"lobby-login.localhost"_s;
        const QString end = u"lobby-login.localhost:%1"_s.arg(m_operator->port());
        const QUrl provider(u"http://%1:%2/fake-login.html"_s.arg(host).arg(m_operator->port()));
        lobby()->navigate(provider.toString());
        QTRY_VERIFY_WITH_TIMEOUT(lobby()->url() == provider && !lobby()->isBusy(), Deadline::PageLoad);
        QVERIFY(strip->isVisible());
        QVERIFY2(strip->text().endsWith(end), qPrintable(strip->text()));
        QVERIFY2(strip->fontMetrics().horizontalAdvance(strip->text()) <= strip->contentsRect().width(),
                 qPrintable(u"%1 drawn in %2 px"_s.arg(strip->text()).arg(strip->contentsRect().width())));
        QVERIFY(strip->parentWidget()->rect().contains(strip->geometry()));
        QVERIFY2(strip->toolTip().endsWith(host + u':' + QString::number(m_operator->port())),
                 qPrintable(strip->toolTip()));
        QCOMPARE(strip->accessibleName(), strip->toolTip());
    }

    // Reloading what the launcher shows is the client's own step, also on
    // another site's page (a sign-in provider reloaded after a crash).
    void reloadOfAnotherSitesPageIsTheClientsOwn()
    {
        QVERIFY(openLauncher(7, u"/s/wd/lobby-login.html"_s));
        const QUrl foreign(foreignOrigin() + u"/fake-login.html"_s);
        lobby()->navigate(foreign.toString());
        QTRY_VERIFY_WITH_TIMEOUT(lobby()->url() == foreign && !lobby()->isBusy(), Deadline::PageLoad);
        const int before = m_operator->requestCount(u"/fake-login.html"_s);
        QSignalSpy ended(lobby(), &QWebEnginePage::loadFinished);
        lobby()->triggerAction(QWebEnginePage::Reload);
        QVERIFY(ended.wait(Deadline::PageLoad));
        QVERIFY2(m_operator->requestCount(u"/fake-login.html"_s) == before + 1,
                 "the launcher refused to reload another site's page it shows");
        QCOMPARE(lobby()->url(), foreign);
    }

    void laterMarkedNavigationHandsOverAgain()
    {
        QVERIFY(openLauncher(7, u"/page-navigates.html"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_operator->requestCount(u"/play.html?row=GAME"_s), 1, Deadline::PageLoad);
        game()->hide();

        lobby()->navigate(m_operator->url(u"/page-navigates.html"_s).toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_operator->requestCount(u"/play.html?row=GAME"_s), 2, Deadline::PageLoad);
        QVERIFY(game()->isVisible());
    }

    void blankLauncherPageIsDiscardedAfterHandOff_data()
    {
        QTest::addColumn<int>("channelId");
        QTest::addColumn<QString>("lobbyPath");
        QTest::addColumn<bool>("discarded");

        QTest::newRow("blanked lobby is discarded") << 7 << u"/page-navigates.html"_s << true;
        QTest::newRow("channel 1: the lobby stays and keeps running")
            << 1 << u"/page-navigates-tagged.html"_s << false;
    }

    void blankLauncherPageIsDiscardedAfterHandOff()
    {
        QFETCH(int, channelId);
        QFETCH(QString, lobbyPath);
        QFETCH(bool, discarded);

        QVERIFY(openLauncher(channelId, lobbyPath));
        PageKeeper *keeper = launcher()->findChild<PagePanel *>()->keeper();
        QSignalSpy errors(keeper, &PageKeeper::errorShown);
        QTRY_VERIFY2_WITH_TIMEOUT(game()->isVisible(), qPrintable(widgetSeen(game())), Deadline::PageLoad);
        const auto expected = discarded ? QWebEnginePage::LifecycleState::Discarded
                                        : QWebEnginePage::LifecycleState::Active;
        if (discarded) {
            QTRY_COMPARE_WITH_TIMEOUT(lobby()->lifecycleState(), expected, Deadline::PageLoad);
            QCOMPARE(lobby()->url(), QUrl(u"about:blank"_s));
            // Its load stopped at the hand-off is no failure: a retry of it
            // would wake the page and keep its renderer.
            QVERIFY2(!keeper->isShowingError() && errors.isEmpty(),
                     qPrintable(u"the lobby left blank showed an error: "_s + errors.value(0).value(0).toString()));
            // Woken while the launcher is away (the engine does so when the
            // game's view is shown): it goes back to rest.
            lobby()->setLifecycleState(QWebEnginePage::LifecycleState::Active);
            QTRY_COMPARE_WITH_TIMEOUT(lobby()->lifecycleState(), expected, Deadline::PageLoad);
        } else {
            // The engine recommends rest for the lobby out of sight; the
            // client follows such a recommendation at once where it would.
            QTRY_VERIFY2_WITH_TIMEOUT(lobby()->recommendedState() != QWebEnginePage::LifecycleState::Active,
                                      "the engine recommended no rest for the lobby out of sight",
                                      Deadline::PageLoad);
            QCOMPARE(lobby()->lifecycleState(), expected);
        }
        // The game's page is never put to rest while the game runs.
        QCOMPARE(gamePage()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    }

    void discardedLauncherPageHandsOverAgain()
    {
        QVERIFY(openLauncher(7, u"/page-navigates.html"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_operator->requestCount(u"/play.html?row=GAME"_s), 1, Deadline::PageLoad);
        QTRY_COMPARE_WITH_TIMEOUT(lobby()->lifecycleState(), QWebEnginePage::LifecycleState::Discarded,
                                  Deadline::PageLoad);
        game()->hide();

        // The page comes back with its navigation bridge: a frame's marked
        // address, which only the bridge sees, is handed over too.
        lobby()->navigate(m_operator->url(u"/with-own-frame.html"_s).toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_operator->requestCount(u"/play.html?row=GAME"_s), 2, Deadline::PageLoad);
        QVERIFY(game()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(lobby()->lifecycleState(), QWebEnginePage::LifecycleState::Discarded,
                                  Deadline::PageLoad);
        QCOMPARE(lobby()->url(), QUrl(u"about:blank"_s));
    }

    void gameStartsAtTheBrowsersSize()
    {
        // Games lay themselves out from the size they first see: the game
        // window's browser, not a default size.
        QVERIFY(openLauncher(7, u"/hands-over-measuring.html"_s));
        QTRY_VERIFY2_WITH_TIMEOUT(gamePage()->title().contains(u'x'),
                                  qPrintable(u"the game page is titled '%1'"_s.arg(gamePage()->title())),
                                  Deadline::PageLoad);
        const QSize browser = game()->browser()->size();
        QCOMPARE(gamePage()->title(), u"%1x%2"_s.arg(browser.width()).arg(browser.height()));
    }

    void gameOnAClosedPortShowsAnErrorWithRetry()
    {
        // A port where the game's server is down.
        SiteGate gate;
        QVERIFY(gate.listen());
        const quint16 port = gate.port();
        const QString gameAddress = u"http://127.0.0.1:%1/play.html?row=GAME"_s.arg(port);
        m_operator->addPage(u"/to-closed-port.html"_s, "text/html",
                            html(u"<script>setTimeout(function () {"
                                 " location.href = 'client://loadgame|%1'; }, 50);</script>"_s.arg(gameAddress)));

        QVERIFY(openLauncher(7, u"/to-closed-port.html"_s));
        QTRY_VERIFY2_WITH_TIMEOUT(game()->isVisible(), qPrintable(widgetSeen(game())), Deadline::PageLoad);
        QTRY_VERIFY2_WITH_TIMEOUT(game()->errorView()->isVisible(), qPrintable(widgetSeen(game()->errorView())),
                                  Deadline::PageLoad);
        auto *retry = game()->errorView()->findChild<QPushButton *>(u"retryButton"_s);
        QVERIFY(retry && retry->isVisible());

        QVERIFY2(gate.resets() >= 1, "the game failed without reaching its port");

        // The server comes up; the retry button loads the game.
        DemoOperator late;
        late.setQuiet(true);
        QVERIFY(late.start());
        gate.open(late.port());
        late.addPage(u"/play.html?row=GAME"_s, "text/html", html(u"<p>game</p>"_s));
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(late.requestCount(u"/play.html?row=GAME"_s), 1, Deadline::PageLoad);
        QTRY_VERIFY2_WITH_TIMEOUT(game()->browser()->isVisible(), qPrintable(widgetSeen(game()->browser())),
                                  Deadline::PageLoad);
        QVERIFY(!game()->errorView()->isVisible());
    }
};

QUELVARD_WEBTEST_MAIN(TestLobbyToGame)
#include "tst_lobbytogame.moc"
