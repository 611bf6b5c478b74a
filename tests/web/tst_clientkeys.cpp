#include "browser/pagedialogs.h"
#include "clientwindows.h"
#include "deadlines.h"
#include "forms/pagedialog.h"
#include "forms/pagepanel.h"
#include "seen.h"
#include "webtest.h"

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QTimer>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {


// Records every key event the page receives, modifier keys of their own aside.
const QByteArray KeyPage =
    "<!DOCTYPE html><title>keys</title><body><script>"
    "window.keys = [];"
    "function record(prefix, e) {"
    "  if (['Control', 'Shift', 'Alt', 'Meta'].includes(e.key)) return;"
    "  keys.push(prefix + (e.ctrlKey ? 'Ctrl+' : '') + (e.shiftKey ? 'Shift+' : '') + e.key.toLowerCase());"
    "}"
    "addEventListener('keydown', function (e) { record('', e); });"
    "addEventListener('keyup', function (e) { record('up ', e); });"
    "</script></body>";

} // namespace

// The client's keys as the player presses them in the launcher and the game
// window, with the pages behind them recording what reaches them.
class TestClientKeys : public QObject, public ClientFixture
{
    Q_OBJECT

private:
    QUrl gameUrl() const { return m_operator->url(u"/keys-game.html"_s); }

    // The launcher on a lobby that records keys, and the game window.
    bool openWindows()
    {
        m_client = std::make_unique<ClientWindows>(7, *m_operator, *m_profile);
        launcher()->browser()->setFocus();
        return QTest::qWaitFor([&] { return lobby()->url() == m_operator->url(u"/wd/"_s)
                                            && evaluate(lobby(), u"Array.isArray(window.keys)"_s,
                                                        QWebEngineScript::MainWorld).toBool(); },
                               Deadline::PageLoad);
    }

    // A page takes keys only some time after it has focus: wait until a
    // harmless key arrives, then start the record afresh.
    bool readyForKeys(QWidget *window, WebPage *page)
    {
        const bool ready = keysArrive(window->windowHandle(), page, Deadline::PageLoad);
        page->runJavaScript(u"window.keys = []"_s, QWebEngineScript::MainWorld);
        return ready && QTest::qWaitFor([&] { return keysSeen(page).isEmpty(); }, Deadline::PageLoad);
    }

    bool loadGame()
    {
        QSignalSpy adapted(game()->findChild<PagePanel *>(), &PagePanel::titleChanged);
        game()->show();
        game()->activateWindow();
        game()->gamePage().loadGame(gameUrl().toString());
        return adapted.wait(Deadline::PageLoad) && QTest::qWaitForWindowActive(game(), Deadline::Window);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startOperator());
        m_operator->addPage(u"/wd/"_s, "text/html", KeyPage);
        m_operator->addPage(u"/keys-game.html"_s, "text/html", KeyPage);
        m_operator->addPage(u"/alert-loop.html"_s, "text/html",
                            "<!DOCTYPE html><title>loop</title><script>setTimeout(function () {"
                            " for (var i = 0; i < 200; ++i) alert('again ' + i);"
                            " document.title = 'done'; }, 100);</script>");
    }

    void cleanup() { closeWindows(); }

    void cleanupTestCase() { stopOperator(); }

    void keys_data()
    {
        QTest::addColumn<bool>("inGame");        // pressed in the game window, else in the launcher
        QTest::addColumn<bool>("gameLoaded");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QStringList>("pageSees"); // after the key, then "a"
        QTest::addColumn<int>("gameRequests");     // requests for the game page the key adds
        QTest::addColumn<bool>("hiddenToTray");

        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

        QTest::newRow("Ctrl+N never reaches the game page")
            << true << true << int(Qt::Key_N) << ctrl << QStringList{u"up Ctrl+n"_s, u"a"_s, u"up a"_s}
            << 0 << false;
        QTest::newRow("Ctrl+Shift+N never reaches the lobby")
            << false << false << int(Qt::Key_N) << ctrlShift
            << QStringList{u"up Ctrl+Shift+n"_s, u"a"_s, u"up a"_s} << 0 << false;
        QTest::newRow("Enter reaches the game page")
            << true << true << int(Qt::Key_Return) << none
            << QStringList{u"enter"_s, u"up enter"_s, u"a"_s, u"up a"_s} << 0 << false;
        QTest::newRow("F5 in the game window reloads the game")
            << true << true << int(Qt::Key_F5) << none << QStringList{u"a"_s, u"up a"_s} << 1 << false;
        QTest::newRow("F5 in the launcher before a game: the lobby sees only the key-up, nothing loads")
            << false << false << int(Qt::Key_F5) << none << QStringList{u"up f5"_s, u"a"_s, u"up a"_s}
            << 0 << false;
        QTest::newRow("F9 in the game window hides it to the tray")
            << true << true << int(Qt::Key_F9) << none << QStringList() << 0 << true;
        QTest::newRow("F9 before a game does nothing")
            << false << false << int(Qt::Key_F9) << none
            << QStringList{u"f9"_s, u"up f9"_s, u"a"_s, u"up a"_s} << 0 << false;
    }

    void keys()
    {
        QFETCH(bool, inGame);
        QFETCH(bool, gameLoaded);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QStringList, pageSees);
        QFETCH(int, gameRequests);
        QFETCH(bool, hiddenToTray);

        QVERIFY(openWindows());
        if (gameLoaded)
            QVERIFY(loadGame());
        QWidget *window = inGame ? static_cast<QWidget *>(game()) : launcher();
        WebPage *page = inGame ? gamePage() : lobby();
        const int requestsBefore = m_operator->requestCount(gameUrl().path());
        QVERIFY(readyForKeys(window, page));

        QSignalSpy complete(gamePage(), &WebPage::documentComplete);
        // A load the key starts is under way as soon as the key is handled.
        QSignalSpy gameLoads(gamePage(), &QWebEnginePage::loadStarted);
        QSignalSpy lobbyLoads(lobby(), &QWebEnginePage::loadStarted);
        QTest::keyClick(window->windowHandle(), Qt::Key(key), modifiers);
        QCOMPARE(game()->isHiddenToTray(), hiddenToTray);
        if (hiddenToTray)
            return; // a hidden window takes no more keys

        if (gameRequests > 0) {
            // A new document: its record starts once it is loaded.
            QTRY_COMPARE_GE_WITH_TIMEOUT(complete.count(), 1, Deadline::PageLoad);
            QVERIFY(readyForKeys(window, page));
        }
        // The page has the next key: any load the key started has started.
        QTest::keyClick(window->windowHandle(), Qt::Key_A);
        QTRY_COMPARE_WITH_TIMEOUT(keysSeen(page), pageSees, Deadline::PageLoad);
        QCOMPARE(gameLoads.count(), gameRequests);
        QCOMPARE(lobbyLoads.count(), 0);
        QCOMPARE(m_operator->requestCount(gameUrl().path()) - requestsBefore, gameRequests);
        QCOMPARE(game()->browser()->url().isEmpty(), !gameLoaded);
    }

    void keyHeldDownActsOnce()
    {
        QVERIFY(openWindows());
        QVERIFY(loadGame());
        QWindow *window = game()->windowHandle();
        QTest::keyPress(window, Qt::Key_F9);
        QVERIFY(game()->isHiddenToTray());
        // Auto-repeats of the held key must not bring the window straight back.
        QTest::simulateEvent(window, true, Qt::Key_F9, {}, QString(), true);
        QTest::simulateEvent(window, true, Qt::Key_F9, {}, QString(), true);
        QVERIFY(game()->isHiddenToTray());
        QTest::keyRelease(window, Qt::Key_F9);
        QTest::keyClick(window, Qt::Key_F9);
        QVERIFY(!game()->isHiddenToTray());
    }

    void silentWhileHidden_data()
    {
        QTest::addColumn<bool>("mutedBefore");
        QTest::addColumn<QString>("wayBack");
        for (const bool muted : {false, true}) {
            for (const char *way : {"F9", "tray icon", "tray menu", "taskbar"}) {
                QTest::addRow("%s, %s before", way, muted ? "muted" : "sound on")
                    << muted << QString::fromLatin1(way);
            }
        }
    }

    void silentWhileHidden()
    {
        QFETCH(bool, mutedBefore);
        QFETCH(QString, wayBack);

        QVERIFY(openWindows());
        QVERIFY(loadGame());
        gamePage()->setAudioMuted(mutedBefore);

        QTest::keyClick(game()->windowHandle(), Qt::Key_F9);
        QVERIFY(game()->isHiddenToTray());
        QVERIFY(gamePage()->isAudioMuted());

        if (wayBack == u"F9"_s) {
            QTest::keyClick(game()->windowHandle(), Qt::Key_F9);
        } else if (wayBack == u"tray icon"_s) {
            emit game()->trayIcon()->activated(QSystemTrayIcon::Trigger);
        } else if (wayBack == u"tray menu"_s) {
            game()->trayMenu()->findChild<QAction *>(u"trayOpenAction"_s)->trigger();
        } else {
            // Without a tray the window was minimized; the taskbar restores it.
            QVERIFY(game()->isMinimized());
            game()->setWindowState(game()->windowState() & ~Qt::WindowMinimized);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(!game()->isHiddenToTray(), qPrintable(widgetSeen(game())), Deadline::UiState);
        QCOMPARE(gamePage()->isAudioMuted(), mutedBefore);
    }
    // A page that raises dialog after dialog takes none of the window's ways
    // out from the player, and may be told to stop.
    //
    // The dialog waits in an event loop of its own, below which this test's
    // own wait is suspended: the player's steps run from a timer, inside it.
    void dialogLoopLeavesEveryWayOut()
    {
        QVERIFY(openWindows());
        const auto dialog = [this]() -> PageDialog * {
            for (PageDialog *candidate : game()->findChildren<PageDialog *>()) {
                if (candidate->isVisible())
                    return candidate;
            }
            return nullptr;
        };
        const auto message = [&] { return dialog()->findChild<QLabel *>(u"dialogMessage"_s)->text(); };
        const auto press = [&](const char16_t *name) {
            QTest::mouseClick(dialog()->findChild<QAbstractButton *>(QString::fromUtf16(name)), Qt::LeftButton);
        };
        QStringList failures;
        const auto expect = [&](bool holds, const QString &what) {
            if (!holds)
                failures.append(what);
        };
        QSignalSpy exits(game(), &GameWindow::exitRequested);
        struct Step
        {
            std::function<bool()> when;
            std::function<void()> then;
        };
        const QList<Step> steps{
            {[&] { return dialog() != nullptr; }, [&] {
                 expect(dialog()->findChild<QLabel *>(u"dialogOrigin"_s)->text() == m_operator->origin() + u" 显示："_s,
                        u"the dialog names the frame's origin"_s);
                 expect(message() == u"again 0"_s, u"the first message: "_s + message());
                 expect(!game()->browser()->isEnabled(), u"only the page waits"_s);
                 expect(!dialog()->findChild<QCheckBox *>(u"stopDialogsBox"_s), u"no stop box at first"_s);
                 press(u"dialogOkButton");
             }},
            // The next one comes at once, and offers to stop them.
            {[&] { return dialog() && message() == u"again 1"_s; }, [&] {
                 expect(dialog()->findChild<QCheckBox *>(u"stopDialogsBox"_s), u"a stop box the second time"_s);
                 QTest::keyClick(game()->windowHandle(), Qt::Key_F9);
             }},
            // F9 and the tray work while it waits.
            {[&] { return game()->isHiddenToTray(); }, [&] {
                 emit game()->trayIcon()->activated(QSystemTrayIcon::Trigger);
             }},
            {[&] { return game()->isVisible() && !game()->isHiddenToTray() && dialog(); }, [&] {
                 dialog()->findChild<QCheckBox *>(u"stopDialogsBox"_s)->setChecked(true);
                 press(u"dialogOkButton");
             }},
            // Stopped: the page runs on to its end without another box.
            {[&] { return gamePage()->title() == u"done"_s; }, [&] {
                 expect(!dialog(), u"no dialog once stopped"_s);
                 expect(game()->browser()->isEnabled(), u"the view takes input again"_s);
                 gamePage()->triggerAction(QWebEnginePage::Reload);
             }},
            // Loaded again, it may ask again; the close button still leaves.
            {[&] { return dialog() && message() == u"again 0"_s; }, [&] {
                 auto *close = game()->findChild<QWidget *>(u"closeButton"_s);
                 QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
                 expect(exits.count() == 1, u"the close button asked the client to end"_s);
             }},
        };
        qsizetype next = 0;
        QElapsedTimer since;
        since.start();
        QTimer player;
        connect(&player, &QTimer::timeout, this, [&] {
            if (next == steps.size()) {
                // Done: stop the page's dialogs, in a hidden window too.
                for (PageDialog *left : game()->findChildren<PageDialog *>()) {
                    if (auto *stop = left->findChild<QCheckBox *>(u"stopDialogsBox"_s))
                        stop->setChecked(true);
                    left->findChild<QAbstractButton *>(u"dialogOkButton"_s)->click();
                }
            } else if (steps.at(next).when()) {
                steps.at(next++).then();
            } else if (since.elapsed() > 60000) {
                failures.append(u"stuck before step %1"_s.arg(next + 1));
                next = steps.size();
                gamePage()->navigate(u"about:blank"_s); // ends the dialog's wait
            }
        });
        player.start(50);
        game()->show();
        game()->gamePage().loadGame(m_operator->url(u"/alert-loop.html"_s).toString());

        QTRY_VERIFY2_WITH_TIMEOUT(next == steps.size() && !gamePage()->dialogs()->isOpen(),
                                  qPrintable(u"%1 of %2 steps done%3"_s.arg(next).arg(steps.size()).arg(
                                      gamePage()->dialogs()->isOpen() ? u", a dialog showing"_s : QString())),
                                  90000);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u"; "_s)));
    }
};

QUELVARD_WEBTEST_MAIN(TestClientKeys)
#include "tst_clientkeys.moc"
