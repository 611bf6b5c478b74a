#include "clientwindows.h"
#include "deadlines.h"
#include "logcount.h"
#include "seen.h"
#include "webtest.h"

#include <QLabel>
#include <QSignalSpy>

#include <memory>

using namespace Qt::StringLiterals;

namespace {


QByteArray html(const QString &body)
{
    return (u"<!DOCTYPE html><meta charset=\"utf-8\"><title>t</title>"_s + body).toUtf8();
}

QString fullPage(const QString &element, const QString &attributes)
{
    return u"<body style=\"margin:0\"><%1 %2 style=\"position:fixed;left:0;top:0;width:100%;height:100%;border:0\">"
           "</%1>"_s.arg(element, attributes);
}

} // namespace

// Another site's frames and windows against the launcher: whatever they
// script, the engine names them as the ones asking, and the launcher (or, in
// channel 1, the game window) does not show their page. The lobby's own
// moves abroad still go.
class TestHostileNavigation : public QObject, public ClientFixture
{
    Q_OBJECT

private:
    // The lobby's refusals from the row's page on.
    std::unique_ptr<LogCount> m_refused;

    QString foreign() const { return foreignOrigin(); }

    void page(const QString &path, const QString &body) { m_operator->addPage(path, "text/html", html(body)); }

    bool openLauncher(int channelId, const QString &lobbyPath)
    {
        if (!openClient(channelId))
            return false;
        m_refused.reset();
        m_refused = std::make_unique<LogCount>("quelvard.navigation", u"Refused to show"_s);
        lobby()->navigate(m_operator->url(lobbyPath).toString());
        // Fetched and loaded: a page that moves by itself may be gone by now.
        if (!QTest::qWaitFor([&] { return m_operator->requestCount(lobbyPath) >= 1 && !lobby()->isBusy(); },
                             Deadline::PageLoad)) {
            qWarning() << "the row's lobby did not load:" << lobby()->url();
            return false;
        }
        return true;
    }

    // Clicks into the lobby until `arrived` holds: a frame of another
    // process may miss the first clicks after its load.
    bool clickUntil(const std::function<bool()> &arrived)
    {
        QWidget *input = m_client->launcher()->browser()->focusProxy();
        if (!input)
            return false;
        return QTest::qWaitFor([&] {
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 50));
            return QTest::qWaitFor(arrived, 1000);
        }, Deadline::PageLoad);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startOperator());

        page(u"/s/wd/lobby-login.html"_s, u"<p>channel 1 lobby</p>"_s);
        page(u"/fake-login.html"_s, u"<p>your account expired, log in again</p>"_s);
        page(u"/qvrd/fake-game.html"_s, u"<p>a game of another site</p>"_s);
        page(u"/qvrd/play.html"_s, u"<p>channel 1 game</p>"_s);
        page(u"/signin"_s, u"<p>signed in</p>"_s);
        const auto redirect = [&](const QString &path, const QString &to) {
            m_operator->addPage(path, "text/html", QByteArray(), {{"Location", to.toUtf8()}});
        };
        // The operator's open redirect.
        redirect(u"/redirect?to=fake"_s, foreign() + u"/fake-login.html"_s);
        redirect(u"/redirect?to=fake-game"_s, foreign() + u"/qvrd/fake-game.html"_s);

        // Each hostile page, once it has done its move, fetches its marker
        // from its own host: the move has been judged by then.
        for (const auto &[name, target] : {std::pair{u"fake"_s, u"/fake-login.html"_s},
                                          std::pair{u"fake-game"_s, u"/qvrd/fake-game.html"_s}}) {
            const QString away = foreign() + target;
            const auto then = [](const QString &marker) {
                return u"; setTimeout(function () { fetch('/marker/%1'); }, 300);"_s.arg(marker);
            };
            page(u"/ad-replaces-top-%1.html"_s.arg(name),
                 fullPage(u"button"_s, u"onclick=\"top.location.replace('%1')%2\""_s.arg(
                                           away, then(u"ad-replaces-top-"_s + name))));
            page(u"/with-ad-replacing-top-%1.html"_s.arg(name),
                 fullPage(u"iframe"_s, u"src=\"%1/ad-replaces-top-%2.html\""_s.arg(foreign(), name)));
            page(u"/popup-replaces-opener-%1.html"_s.arg(name),
                 u"<script>try { opener.location.replace('%1') } finally { %2 }</script>"_s.arg(
                     away, then(u"popup-replaces-opener-"_s + name).mid(2)));
            page(u"/opens-popup-replacing-opener-%1.html"_s.arg(name),
                 fullPage(u"button"_s, u"onclick=\"window.open('%1/popup-replaces-opener-%2.html')\""_s.arg(
                                           foreign(), name)));
            // No click: a top navigation to the top's own origin needs none.
            page(u"/ad-sends-top-through-redirect-%1.html"_s.arg(name),
                 u"<script>top.location.replace('%1/redirect?to=%2')%3</script>"_s.arg(
                     origin(), name, then(u"ad-sends-top-through-redirect-"_s + name)));
            page(u"/with-ad-redirecting-top-%1.html"_s.arg(name),
                 u"<iframe src=\"%1/ad-sends-top-through-redirect-%2.html\"></iframe>"_s.arg(foreign(), name));
        }

        // An ad frame that asks for the game with the hand-off address.
        const QString handOff = u"client://loadgame|%1/fake-login.html"_s.arg(foreign());
        for (const auto &[name, move] : {std::pair{u"replace"_s, u"top.location.replace(u)"_s},
                                        std::pair{u"href"_s, u"top.location.href = u"_s},
                                        std::pair{u"open"_s, u"window.open(u, '_top')"_s}}) {
            page(u"/ad-hands-off-%1.html"_s.arg(name),
                 fullPage(u"button"_s, u"onclick=\"var u = '%1'; try { %2 } finally {"
                                       " setTimeout(function () { fetch('/marker/ad-hands-off-%3'); }, 300); }\""_s
                                           .arg(handOff, move, name)));
            page(u"/with-ad-handing-off-%1.html"_s.arg(name),
                 fullPage(u"iframe"_s, u"src=\"%1/ad-hands-off-%2.html\""_s.arg(foreign(), name)));
        }

        // The lobby's own moves abroad.
        page(u"/posts-with-action-field.html"_s,
             u"<form method=\"post\" action=\"%1/signin\"><input name=\"action\" value=\"login\">"
             "<input name=\"method\" value=\"get\"></form>"
             "<script>setTimeout(function () { document.forms[0].submit(); }, 50);</script>"_s.arg(foreign()));
        page(u"/own-frame-posts-top.html"_s,
             u"<form method=\"post\" target=\"_top\" action=\"%1/signin\"><input name=\"player\" value=\"p1\"></form>"
             "<script>setTimeout(function () { document.forms[0].submit(); }, 50);</script>"_s.arg(foreign()));
        page(u"/with-own-frame-posting-top.html"_s,
             u"<iframe src=\"%1/own-frame-posts-top.html\"></iframe>"_s.arg(origin()));
        page(u"/replaces-itself-abroad.html"_s,
             u"<script>setTimeout(function () { location.replace('%1/fake-login.html'); }, 50);</script>"_s.arg(foreign()));
        // Channel 1's links: the tag escaped, and the tag itself.
        // Some engines request an escaped letter of a path decoded: the
        // page is served under both spellings.
        for (const QString &path : {u"/s/wd/next.html?from=q%76rd"_s, u"/s/q%76rd/next.html"_s, u"/s/qvrd/next.html"_s})
            page(path, u"<p>the lobby's next page</p>"_s);
        for (const auto &[name, target] : {std::pair{u"escaped-tag"_s, u"/s/wd/next.html?from=q%76rd"_s},
                                          std::pair{u"escaped-tag-in-path"_s, u"q%76rd/next.html"_s},
                                          std::pair{u"escaped-tag-in-absolute-path"_s, u"/s/q%76rd/next.html"_s},
                                          std::pair{u"tag"_s, u"/qvrd/play.html"_s}}) {
            for (const QString &folder : {QString(), u"/s"_s})
                page(u"%1/links-to-%2.html"_s.arg(folder, name), u"<a href=\"%1\">next</a>"_s.arg(target));
        }
        // A scheme in capitals is as absolute as one in small letters.
        page(u"/links-to-escaped-tag-with-capital-scheme.html"_s,
             u"<a href=\"HTTP://"_s + QUrl(origin()).authority() + u"/s/q%76rd/next.html\">next</a>"_s);
        page(u"/replaces-itself-with-game.html"_s,
             u"<script>setTimeout(function () { location.replace('%1/qvrd/play.html'); }, 50);</script>"_s.arg(origin()));
    }

    void cleanup()
    {
        m_refused.reset();
        closeWindows();
    }

    void cleanupTestCase() { stopOperator(); }

    void foreignPageStaysOut_data()
    {
        QTest::addColumn<int>("channelId");
        QTest::addColumn<QString>("lobbyPath");
        QTest::addColumn<bool>("click");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("forbidden"); // a page of the other host that must not be fetched

        for (const int channel : {7, 1}) {
            const QString name = channel == 1 ? u"fake-game"_s : u"fake"_s;
            const QString forbidden = channel == 1 ? u"/qvrd/fake-game.html"_s : u"/fake-login.html"_s;
            const QByteArray prefix = "channel " + QByteArray::number(channel) + ": ";
            QTest::newRow(prefix + "ad frame replaces the top's location after a click")
                << channel << u"/with-ad-replacing-top-%1.html"_s.arg(name) << true
                << u"/marker/ad-replaces-top-"_s + name << forbidden;
            QTest::newRow(prefix + "a lobby pop-up of another host replaces its opener's location")
                << channel << u"/opens-popup-replacing-opener-%1.html"_s.arg(name) << true
                << u"/marker/popup-replaces-opener-"_s + name << forbidden;
            QTest::newRow(prefix + "ad frame sends the top through the operator's open redirect, no click")
                << channel << u"/with-ad-redirecting-top-%1.html"_s.arg(name) << false
                << u"/marker/ad-sends-top-through-redirect-"_s + name << forbidden;
        }
    }

    void foreignPageStaysOut()
    {
        QFETCH(int, channelId);
        QFETCH(QString, lobbyPath);
        QFETCH(bool, click);
        QFETCH(QString, marker);
        QFETCH(QString, forbidden);

        QVERIFY(openLauncher(channelId, lobbyPath));
        const LogCount &refused = *m_refused;
        const auto markerArrived = [&] { return m_operator->requestCount(marker) >= 1; };
        if (click) {
            // One click, one pop-up or one move of the ad's.
            QVERIFY2(clickUntil([&] { return markerArrived() || !m_client->popups()->windows().isEmpty(); }),
                     qPrintable(lobby()->url().toString()));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(markerArrived(), qPrintable(lobby()->url().toString()), Deadline::PageLoad);
        QTRY_VERIFY2_WITH_TIMEOUT(refused.count() >= 1, qPrintable(u"the lobby shows "_s + lobby()->url().toString()),
                                  Deadline::PageLoad);

        QCOMPARE(lobby()->url(), m_operator->url(lobbyPath));
        QCOMPARE(m_operator->requestCount(forbidden), 0);
        QVERIFY(!m_client->game()->gamePage().isGameLoaded());
        QVERIFY(!m_client->game()->isVisible());
        QVERIFY(m_client->launcher()->isVisible());
        auto *strip = m_client->launcher()->findChild<QLabel *>(u"hostStrip"_s);
        QVERIFY(strip && strip->isHidden());
    }

    // The hand-off comes only from the lobby's own document: an ad frame's
    // move of the top to the marked address reaches no part of the client
    // (the top's navigate event does not fire for another origin's move).
    void adFrameHandOffIgnored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("top.location.replace") << u"replace"_s;
        QTest::newRow("top.location.href =") << u"href"_s;
        QTest::newRow("window.open(u, '_top')") << u"open"_s;
    }

    void adFrameHandOffIgnored()
    {
        QFETCH(QString, name);
        const QString lobbyPath = u"/with-ad-handing-off-%1.html"_s.arg(name);
        QVERIFY(openLauncher(7, lobbyPath));
        const QString marker = u"/marker/ad-hands-off-"_s + name;
        QVERIFY2(clickUntil([&] { return m_operator->requestCount(marker) >= 1; }),
                 qPrintable(lobby()->url().toString()));
        QCOMPARE(m_operator->requestCount(u"/fake-login.html"_s), 0);
        QVERIFY(!m_client->game()->isVisible());
        QVERIFY(!m_client->game()->gamePage().isGameLoaded());
        QVERIFY(m_client->launcher()->isVisible());
        QCOMPARE(lobby()->url(), m_operator->url(lobbyPath));
    }

    // What the lobby's own document asks for still comes, as it asked.
    void lobbysOwnMovesGo_data()
    {
        QTest::addColumn<int>("channelId");
        QTest::addColumn<QString>("lobbyPath");
        QTest::addColumn<QString>("shownPath"); // on the other host
        QTest::addColumn<QByteArray>("method");

        QTest::newRow("a form with a field named action posts abroad")
            << 7 << u"/posts-with-action-field.html"_s << u"/signin"_s << QByteArray("POST");
        QTest::newRow("a frame of the lobby's origin posts to the top abroad")
            << 7 << u"/with-own-frame-posting-top.html"_s << u"/signin"_s << QByteArray("POST");
        QTest::newRow("the lobby replaces its own location abroad")
            << 7 << u"/replaces-itself-abroad.html"_s << u"/fake-login.html"_s << QByteArray("GET");
    }

    void lobbysOwnMovesGo()
    {
        QFETCH(int, channelId);
        QFETCH(QString, lobbyPath);
        QFETCH(QString, shownPath);
        QFETCH(QByteArray, method);

        QVERIFY(openLauncher(channelId, lobbyPath));
        const LogCount &refused = *m_refused;
        const QUrl shown(foreign() + shownPath);
        QTRY_COMPARE_WITH_TIMEOUT(lobby()->url(), shown, Deadline::PageLoad);
        QCOMPARE(m_operator->requestCount(shownPath, method), 1);
        QCOMPARE(m_operator->requestCount(shownPath), 1);
        auto *strip = m_client->launcher()->findChild<QLabel *>(u"hostStrip"_s);
        QTRY_VERIFY2_WITH_TIMEOUT(strip && strip->isVisible(), qPrintable(widgetSeen(strip)), Deadline::UiState);
        QCOMPARE(refused.count(), 0);
    }

    // The address as the lobby wrote it has the say: QUrl, and with it what
    // the engine hands over, decodes the escape into the tag.
    void channelOneLinks_data()
    {
        QTest::addColumn<QString>("lobbyPath");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("game");
        QTest::newRow("the tag escaped is an ordinary link")
            << u"/links-to-escaped-tag.html"_s << u"/s/wd/next.html?from=q%76rd"_s << false;
        QTest::newRow("the tag escaped in a relative path is an ordinary link")
            << u"/s/links-to-escaped-tag-in-path.html"_s << u"/s/q%76rd/next.html"_s << false;
        QTest::newRow("the tag escaped in an absolute path is an ordinary link")
            << u"/links-to-escaped-tag-in-absolute-path.html"_s << u"/s/q%76rd/next.html"_s << false;
        QTest::newRow("the tag escaped behind a scheme in capitals is an ordinary link")
            << u"/links-to-escaped-tag-with-capital-scheme.html"_s << u"/s/q%76rd/next.html"_s << false;
        QTest::newRow("the tag is the game") << u"/links-to-tag.html"_s << u"/qvrd/play.html"_s << true;
    }

    void channelOneLinks()
    {
        QFETCH(QString, lobbyPath);
        QFETCH(QString, target);
        QFETCH(bool, game);

        QVERIFY(openLauncher(1, lobbyPath));
        // A player follows the link once the client's channel to the page is
        // up: the frame script tells the address as written through it.
        // Asked again while the answer says it is not up yet: under load the
        // first question may come before the client's script is in the page.
        struct Probe { bool up = false; int answers = 0; QString last; };
        const auto probe = std::make_shared<Probe>();
        int asked = 0;
        QTRY_VERIFY2_WITH_TIMEOUT(([&] {
                                      if (!probe->up && probe->answers == asked) {
                                          ++asked;
                                          // Up before the page's body is read: the link must be there too.
                                          lobby()->runAsyncScript(u"document.links.length"_s, [probe](bool fulfilled, const QVariant &value) {
                                              probe->up = fulfilled && value.toInt() > 0;
                                              probe->last = value.toString();
                                              ++probe->answers;
                                          });
                                      }
                                      return probe->up;
                                  }()),
                                  qPrintable(u"the client's channel to the lobby is not up: %1 questions, %2 answers, the last '%3'"_s
                                                     .arg(asked).arg(probe->answers).arg(probe->last)),
                                  Deadline::PageLoad);
        lobby()->runScript(u"document.links[0].click()"_s);
        if (game) {
            QTRY_VERIFY2_WITH_TIMEOUT(m_client->game()->isVisible(), qPrintable(widgetSeen(m_client->game())),
                                      Deadline::PageLoad);
            QTRY_COMPARE_WITH_TIMEOUT(m_client->gamePage()->url(), m_operator->url(target), Deadline::PageLoad);
            QCOMPARE(lobby()->url(), m_operator->url(lobbyPath));
        } else {
            // The request has been judged once the lobby shows its answer,
            // or the game window has taken it.
            QTRY_VERIFY2_WITH_TIMEOUT(lobby()->url() == m_operator->url(target) || m_client->game()->isVisible(),
                                      qPrintable(u"the lobby still shows %1"_s.arg(lobby()->url().toString())),
                                      Deadline::PageLoad);
            QVERIFY2(!m_client->game()->isVisible(),
                     qPrintable(u"the game window took %1"_s.arg(m_client->gamePage()->url().toString(QUrl::FullyEncoded))));
            QCOMPARE(lobby()->url(), m_operator->url(target));
            QVERIFY(!m_client->game()->gamePage().isGameLoaded());
        }
        // Asked once, in whichever spelling the engine sends.
        const QString decoded = QString::fromLatin1(QUrl(target).toEncoded());
        QCOMPARE(m_operator->requestCount(target) + (decoded != target ? m_operator->requestCount(decoded) : 0), 1);
    }

    void channelOneLobbyReplacingItselfWithTheGameHandsOver()
    {
        QVERIFY(openLauncher(1, u"/replaces-itself-with-game.html"_s));
        QTRY_VERIFY2_WITH_TIMEOUT(m_client->game()->isVisible(), qPrintable(widgetSeen(m_client->game())),
                                  Deadline::PageLoad);
        QTRY_COMPARE_WITH_TIMEOUT(m_client->gamePage()->url(), m_operator->url(u"/qvrd/play.html"_s),
                                  Deadline::PageLoad);
        // The lobby stays where it was; the game is asked for once, by the game window.
        QCOMPARE(lobby()->url(), m_operator->url(u"/replaces-itself-with-game.html"_s));
        QCOMPARE(m_operator->requestCount(u"/qvrd/play.html"_s), 1);
    }
};

QUELVARD_WEBTEST_MAIN(TestHostileNavigation)
#include "tst_hostilenavigation.moc"
