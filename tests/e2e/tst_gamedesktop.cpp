// The game window on a real X desktop with a window manager and a tray host:
// the tray icon appears, hides and brings back the window, and a hidden game
// keeps its timers running at full rate.

#include "app/clientsession.h"
#include "browser/clientprofile.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "deadlines.h"
#include "demooperator.h"
#include "forms/cachecleandialog.h"
#include "forms/clientdownloads.h"
#include "forms/downloaditem.h"
#include "forms/downloadshelf.h"
#include "browser/gamepage.h"
#include "forms/gamewindow.h"
#include "seen.h"
#include "webtest.h"
#include "xdesktop.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QWebEngineProfile>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The page's timer count and its clock in ms; {-1, -1} when it does not answer.
QPair<int, double> pageTicks(WebPage *page)
{
    const QStringList answer = evaluate(page, u"window.ticks + ' ' + performance.now()"_s,
                                        QWebEngineScript::MainWorld, Deadline::Script)
                                   .toString()
                                   .split(u' ');
    bool ticksOk = false, timeOk = false;
    const int ticks = answer.value(0).toInt(&ticksOk);
    const double time = answer.value(1).toDouble(&timeOk);
    return ticksOk && timeOk ? QPair<int, double>(ticks, time) : QPair<int, double>(-1, -1);
}

bool pressKey(const QString &key)
{
    return xdotool({u"key"_s, key});
}

bool clickAt(QPoint screenPos)
{
    return xdotool({u"mousemove"_s, QString::number(screenPos.x()), QString::number(screenPos.y()),
                    u"click"_s, u"1"_s});
}

// Where the tray icon is on the screen. On X11 both QSystemTrayIcon::geometry()
// and the icon widget answer relative to the tray that embeds the icon, so ask
// the X server where the icon's window is.
QPoint trayIconCentre()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->inherits("QSystemTrayIconSys") || !widget->isVisible())
            continue;
        const QString shell = run(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s,
                                                  QString::number(widget->winId())});
        if (shell.isEmpty())
            return {};
        QPoint topLeft;
        for (const QString &line : shell.split(u'\n')) {
            if (line.startsWith(u"X="))
                topLeft.setX(line.mid(2).toInt());
            else if (line.startsWith(u"Y="))
                topLeft.setY(line.mid(2).toInt());
        }
        return topLeft + widget->rect().center();
    }
    return {};
}

} // namespace

class TestGameDesktop : public QObject
{
    Q_OBJECT

private:
    DemoOperator m_operator;
    std::unique_ptr<ClientProfile> m_profile;
    std::unique_ptr<GameWindow> m_game;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
        m_operator.setQuiet(true);
        QVERIFY(m_operator.start());
        // The page keeps the keys it receives, for a check that the keyboard
        // stayed with it.
        m_operator.addPage(u"/ticking.html"_s, "text/html",
                           "<!DOCTYPE html><title>Ticking game</title>"
                           "<script>window.ticks = 0; setInterval(function () { ++window.ticks; }, 50);"
                           "window.keys = ''; addEventListener('keydown', function (e) { keys += e.key; });"
                           "</script><p>running</p>");
    }

    // Each row has a profile and a game window of its own, shown with the
    // ticking page loaded: nothing a row leaves (a hidden window, a dialog, a
    // download folder) reaches the next.
    void init()
    {
        m_profile = std::make_unique<ClientProfile>();
        m_game = std::make_unique<GameWindow>(std::make_unique<GamePage>(*m_profile));
        installGameKeys(*m_game);
        m_game->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_game.get(), Deadline::Window));

        QSignalSpy complete(m_game->browser()->webPage(), &WebPage::documentComplete);
        m_game->gamePage().loadGame(m_operator.url(u"/ticking.html"_s).toString());
        QVERIFY(complete.wait(Deadline::PageLoad));
    }

    void cleanup()
    {
        m_game.reset();
        m_profile.reset();
    }

    void trayHidesAndBringsBack()
    {
        // The tray host may come up after the client.
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), Deadline::Window);
        QSystemTrayIcon *tray = m_game->trayIcon();
        QVERIFY(!tray->isVisible());
        QCOMPARE(tray->toolTip(), m_game->windowTitle());

        m_game->hideToTray();
        QTRY_VERIFY2_WITH_TIMEOUT(!m_game->isVisible(), qPrintable(widgetSeen(m_game)), Deadline::Window);
        QVERIFY(tray->isVisible());
        QTRY_VERIFY2_WITH_TIMEOUT(tray->geometry().isValid(), qPrintable(rectSeen(tray->geometry())), Deadline::Window);

        // The tray places a new icon asynchronously: click once it stays put.
        QPoint icon;
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                const QPoint first = trayIconCentre();
                QTest::qWait(300);
                icon = trayIconCentre();
                return !icon.isNull() && icon == first;
            }(),
            qPrintable(u"the icon's centre last seen at %1,%2"_s.arg(icon.x()).arg(icon.y())), Deadline::Window);
        QVERIFY(clickAt(icon));
        QTRY_VERIFY2_WITH_TIMEOUT(m_game->isVisible(), qPrintable(widgetSeen(m_game)), Deadline::Window);
        QVERIFY(!m_game->isMinimized());
        QTRY_VERIFY2_WITH_TIMEOUT(!tray->isVisible(),
                                  qPrintable(u"the tray icon at "_s + rectSeen(tray->geometry())), Deadline::Window);
    }

    void f9FromTheCacheDialogHidesTheGameBehindIt()
    {
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), Deadline::Window);
        CacheCleanDialog *dialog = m_game->cacheCleanDialog();
        m_game->openCacheCleanDialog();
        QVERIFY(QTest::qWaitForWindowActive(dialog, Deadline::Window));
        const QRect game = m_game->frameGeometry();
        QTRY_COMPARE_WITH_TIMEOUT(dialog->frameGeometry().topLeft(), QPoint(game.right() + 1 - 360, game.top() + 50),
                                  Deadline::Window);

        // Real key presses, to whichever window has the focus: the dialog.
        auto *typed = dialog->findChild<QLineEdit *>();
        QVERIFY(typed);
        typed->setFocus();
        QTRY_VERIFY2_WITH_TIMEOUT(typed->hasFocus(),
                                  qPrintable(u"the focus is on "_s + widgetSeen(QApplication::focusWidget())),
                                  Deadline::Window);
        QVERIFY(pressKey(u"F9"_s));
        QTRY_VERIFY2_WITH_TIMEOUT(!m_game->isVisible(), qPrintable(widgetSeen(m_game)), Deadline::Window);
        QVERIFY(m_game->trayIcon()->isVisible());
        // Keys come in turn: a Y typed after F9 reaches the dialog's field
        // only once all that F9 did is done, so the dialog stayed.
        QVERIFY(pressKey(u"Y"_s));
        QTRY_COMPARE_WITH_TIMEOUT(typed->text(), u"Y"_s, Deadline::UiState);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->windowHandle()->isExposed());

        QVERIFY(QTest::qWaitForWindowActive(dialog, Deadline::Window));
        QVERIFY(pressKey(u"F9"_s));
        QTRY_VERIFY2_WITH_TIMEOUT(m_game->isVisible(), qPrintable(widgetSeen(m_game)), Deadline::Window);
        QVERIFY(dialog->isVisible());
        dialog->close();
    }

    void hiddenGameKeepsItsTimers()
    {
        WebPage *page = m_game->browser()->webPage();
        m_game->hideToTray();
        QTRY_VERIFY2_WITH_TIMEOUT(!m_game->isVisible(), qPrintable(widgetSeen(m_game)), Deadline::Window);

        // Counted against the page's own clock over 4 s of it.
        const auto before = pageTicks(page);
        QVERIFY(before.first >= 0);
        auto after = before;
        QTRY_VERIFY2_WITH_TIMEOUT((after = pageTicks(page)).second - before.second >= 4000,
                                  qPrintable(u"%1 ms of the page's clock passed"_s.arg(after.second - before.second)),
                                  30000);
        m_game->showFromTray();

        // A 50 ms timer fires about 20 times a second; throttled, about once.
        const double elapsed = after.second - before.second;
        const double rate = (after.first - before.first) * 1000 / elapsed;
        QVERIFY2(rate >= 10, qPrintable(u"%1 ticks in %2 ms while hidden"_s.arg(after.first - before.first)
                                            .arg(elapsed, 0, 'f', 0)));
    }

    // A download the game starts shows in the download window, which leaves
    // the keyboard with the game.
    void downloadLeavesTheKeyboardWithTheGame()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        m_profile->profile()->setDownloadPath(folder.path());
        ClientDownloads downloads(m_profile->profile());
        m_game->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_game.get(), Deadline::Window));

        QSignalSpy started(&downloads, &ClientDownloads::started);
        QTest::keyClick(m_game.get(), Qt::Key_Shift); // the player's own download
        m_game->browser()->webPage()->runScript(
            u"location.href = '%1';"_s.arg(QLatin1StringView(DemoOperator::PatchPath)));
        QVERIFY(started.wait(Deadline::PageLoad));
        QVERIFY(QTest::qWaitForWindowExposed(downloads.window(), Deadline::Window));
        // A real key typed after the download window showed reaches the page:
        // the window manager left the focus with the game.
        QVERIFY(pressKey(u"x"_s));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(m_game->browser()->webPage(), u"window.keys"_s, QWebEngineScript::MainWorld).toString(),
                                  u"x"_s, Deadline::Script);
        QCOMPARE(QApplication::activeWindow(), m_game.get());
        auto *item = started.at(0).at(0).value<DownloadItem *>();
        QVERIFY(!item->isAsking());
        QTRY_VERIFY2_WITH_TIMEOUT(!item->isRunning(), qPrintable(u"still running: "_s + item->statusText()),
                                  Deadline::Download);
    }
};

QUELVARD_E2E_MAIN(TestGameDesktop)

#include "tst_gamedesktop.moc"
