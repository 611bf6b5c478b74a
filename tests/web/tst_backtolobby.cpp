#include "clientwindows.h"
#include "deadlines.h"
#include "operatorfixture.h"
#include "forms/pagepanel.h"
#include "browser/pagekeeper.h"
#include "seen.h"
#include "webtest.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Goes on to the marker address after what must come to nothing: once it is
// reported, that has been decided.
constexpr QStringView Marker{u"marker:reported-last"};

QByteArray html(const QString &body)
{
    return (u"<!DOCTYPE html><meta charset=\"utf-8\"><title>t</title>"_s + body).toUtf8();
}

QAction *action(const QMenu *menu, const QString &name)
{
    for (QAction *item : menu->actions()) {
        if (item->objectName() == name)
            return item;
    }
    return nullptr;
}

} // namespace

// From the game back to the lobby and on to another server: the second
// hand-off is checked, rested and looked after as the first.
class TestBackToLobby : public QObject, public OperatorFixture
{
    Q_OBJECT

private:
    std::unique_ptr<ClientWindows> m_client;
    // The channel's own lobby, as the launcher loaded it first.
    QUrl m_channelLobby;

    WebPage *lobby() const { return m_client->lobby(); }
    WebPage *gamePage() const { return m_client->gamePage(); }
    GameWindow *game() const { return m_client->game(); }
    LauncherWindow *launcher() const { return m_client->launcher(); }
    PageKeeper *gameKeeper() const { return game()->findChild<PagePanel *>()->keeper(); }

    // Played on `server` (a game's path), as handed over by the lobby at `lobbyPath`.
    bool handOffFrom(const QString &lobbyPath, const QString &server)
    {
        const int before = m_operator->requestCount(server);
        lobby()->navigate(m_operator->url(lobbyPath).toString());
        if (!QTest::qWaitFor([&] { return game()->isVisible() && gamePage()->url() == m_operator->url(server); },
                             Deadline::PageLoad)) {
            qWarning() << "not handed over to" << server << "; the game shows" << gamePage()->url()
                       << widgetSeen(game());
            return false;
        }
        if (!QTest::qWaitFor([&] { return m_operator->requestCount(server) == before + 1; }, Deadline::PageLoad)) {
            qWarning() << "the game asked" << server << m_operator->requestCount(server) - before << "times";
            return false;
        }
        return true;
    }

    // The lobby's blank page after a hand-off goes to rest.
    bool lobbyRests()
    {
        const bool rested = QTest::qWaitFor([&] {
            return lobby()->lifecycleState() == QWebEnginePage::LifecycleState::Discarded;
        }, Deadline::PageLoad);
        if (!rested)
            qWarning() << "the lobby did not rest: it is" << lobby()->url() << int(lobby()->lifecycleState());
        return rested && lobby()->url() == QUrl(u"about:blank"_s);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startOperator());
        const auto navigates = [](const QString &address) {
            return u"<script>setTimeout(function () { location.href = '%1'; }, 50);</script>"_s.arg(address);
        };
        const auto page = [&](const QString &path, const QString &body) {
            m_operator->addPage(path, "text/html", html(body));
        };
        // Two servers of the same game.
        const QString plays = u"<p>game</p>"_s;
        page(u"/play.html?server=1"_s, plays);
        page(u"/play.html?server=2"_s, plays);
        page(u"/picks-server-1.html"_s, navigates(u"client://loadgame|%1/play.html?server=1"_s.arg(origin())));
        page(u"/picks-server-2.html"_s, navigates(u"client://loadgame|%1/play.html?server=2"_s.arg(origin())));
        page(u"/frame-picks-server-2-then-marks.html"_s,
             u"<script>setTimeout(function () { location.href = 'client://loadgame|%1/play.html?server=2';"
             " setTimeout(function () { location.href = '%2'; }, 0); }, 50);</script>"_s.arg(origin(), Marker));
        page(u"/with-foreign-frame.html"_s,
             u"<iframe src=\"%1/frame-picks-server-2-then-marks.html\"></iframe>"_s.arg(foreignOrigin()));
    }

    void init()
    {
        m_client = std::make_unique<ClientWindows>(7, *m_operator, *m_profile);
        QSignalSpy complete(lobby(), &WebPage::documentComplete);
        QVERIFY2(complete.wait(Deadline::PageLoad), qPrintable(lobby()->url().toString()));
        m_channelLobby = lobby()->url();
        QVERIFY(handOffFrom(u"/picks-server-1.html"_s, u"/play.html?server=1"_s));
        QVERIFY(lobbyRests());
    }

    void cleanup()
    {
        m_client.reset();
        closeWindows();
    }

    void cleanupTestCase() { stopOperator(); }

    void backToLobbyAndOnToAnotherServer_data()
    {
        QTest::addColumn<bool>("fromTray");
        QTest::newRow("from the game window's menu") << false;
        QTest::newRow("from the tray's menu, hidden") << true;
    }

    void backToLobbyAndOnToAnotherServer()
    {
        QFETCH(bool, fromTray);
        const int lobbyLoads = m_operator->requestCount(m_channelLobby.path());
        QAction *back = fromTray ? action(game()->trayMenu(), u"trayLobbyAction"_s)
                                 : action(game()->findChild<QMenu *>(u"mainMenu"_s), u"lobbyAction"_s);
        QVERIFY(back);
        QCOMPARE(back->text(), u"返回大厅"_s);
        if (fromTray) {
            // Offscreen there is no key for the whole desktop: said, and no more.
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"offers no keys for the whole desktop"_s));
            game()->hideToTray();
            QVERIFY(game()->isHiddenToTray());
        }
        back->trigger();

        // The game goes: its window and its document; its page rests, so
        // nothing of it runs or sounds.
        QVERIFY(!game()->isVisible());
        QVERIFY(!game()->isHiddenToTray());
        QVERIFY(!game()->gamePage().isGameLoaded());
        QTRY_COMPARE_WITH_TIMEOUT(gamePage()->url(), QUrl(u"about:blank"_s), Deadline::PageLoad);
        QTRY_COMPARE_WITH_TIMEOUT(gamePage()->lifecycleState(), QWebEnginePage::LifecycleState::Discarded,
                                  Deadline::PageLoad);
        // F5 in the launcher has no game to reload: the page stays at rest
        // (seen once the lobby has loaded, below).
        game()->refreshPage();
        // The lobby comes back, loaded afresh from its server.
        QTRY_VERIFY2_WITH_TIMEOUT(launcher()->isVisible(), qPrintable(widgetSeen(launcher())), Deadline::Window);
        QTRY_COMPARE_WITH_TIMEOUT(lobby()->url(), m_channelLobby, Deadline::PageLoad);
        QTRY_COMPARE_WITH_TIMEOUT(m_operator->requestCount(m_channelLobby.path()), lobbyLoads + 1,
                                  Deadline::PageLoad);
        QCOMPARE(lobby()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        QCOMPARE(gamePage()->lifecycleState(), QWebEnginePage::LifecycleState::Discarded);

        // Another server: handed over as the first, and the lobby rests again.
        QVERIFY(handOffFrom(u"/picks-server-2.html"_s, u"/play.html?server=2"_s));
        QVERIFY(!launcher()->isVisible());
        // Minimized in place of a tray (offscreen has none), it comes back as it was first shown.
        QVERIFY(!game()->isMinimized());
        QVERIFY(game()->gamePage().isGameLoaded());
        QCOMPARE(gamePage()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        QTRY_VERIFY2_WITH_TIMEOUT(game()->browser()->isVisible(), qPrintable(widgetSeen(game()->browser())),
                                  Deadline::PageLoad);
        QVERIFY(lobbyRests());
        QCOMPARE(m_operator->requestCount(u"/play.html?server=1"_s), 1);
    }

    void senderCheckHoldsOnTheSecondRound()
    {
        game()->returnToLobby();
        QTRY_COMPARE_WITH_TIMEOUT(lobby()->url(), m_channelLobby, Deadline::PageLoad);
        QSignalSpy reports(lobby(), &WebPage::beforeNavigate);
        lobby()->navigate(m_operator->url(u"/with-foreign-frame.html"_s).toString());
        const auto markerSeen = [&] {
            for (const QList<QVariant> &report : std::as_const(reports)) {
                if (report.at(0).toString() == Marker)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(markerSeen(), "the foreign frame's marker was not reported", Deadline::PageLoad);
        QVERIFY(launcher()->isVisible());
        QVERIFY(!game()->isVisible());
        QVERIFY(!game()->gamePage().isGameLoaded());
        QCOMPARE(m_operator->requestCount(u"/play.html?server=2"_s), 0);
        QCOMPARE(gamePage()->url(), QUrl(u"about:blank"_s));
    }

    void crashesAreReloadedOnTheSecondRound()
    {
        game()->returnToLobby();
        QTRY_COMPARE_WITH_TIMEOUT(lobby()->url(), m_channelLobby, Deadline::PageLoad);
        QVERIFY(handOffFrom(u"/picks-server-2.html"_s, u"/play.html?server=2"_s));
        QTRY_VERIFY_WITH_TIMEOUT(gamePage()->renderProcessPid() > 0, Deadline::PageLoad);
        QSignalSpy recovered(gameKeeper(), &PageKeeper::recovered);
        QVERIFY(::kill(pid_t(gamePage()->renderProcessPid()), SIGKILL) == 0);
        QVERIFY2(recovered.wait(Deadline::PageLoad), "the game's crash on the second round was not reloaded");
        QCOMPARE(gamePage()->url(), m_operator->url(u"/play.html?server=2"_s));
    }
};

QUELVARD_WEBTEST_MAIN(TestBackToLobby)
#include "tst_backtolobby.moc"
