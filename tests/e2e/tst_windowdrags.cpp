// Drags with a real pointer on a real X desktop: the launcher by its artwork,
// the game window by its title bar, its edges and its corner. The window ends
// where the pointer says, whether the window manager takes the drag over or
// the window follows the pointer itself (run once with a window manager and
// once without one).

#include "browser/clientprofile.h"
#include "core/channeltable.h"
#include "deadlines.h"
#include "browser/gamepage.h"
#include "forms/gamewindow.h"
#include "browser/lobbypage.h"
#include "forms/launcherwindow.h"
#include "xdesktop.h"

#include <QLoggingCategory>
#include <QMargins>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// What the dragger says it did, in order.
QStringList dragLog;
QtMessageHandler previousHandler = nullptr;

void recordDragMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "quelvard.drag") == 0)
        dragLog.append(message);
    previousHandler(type, context, message);
}

bool movePointer(QPoint to)
{
    return xdotool({u"mousemove"_s, QString::number(to.x()), QString::number(to.y())});
}

// Where the X server has the window, which is what the player sees.
QRect screenGeometry(const QWidget *window)
{
    const QString info = run(u"xwininfo"_s, {u"-id"_s, QString::number(window->winId())});
    const auto field = [&info](const QString &name) {
        const qsizetype at = info.indexOf(name);
        return at < 0 ? -1 : QStringView(info).mid(at + name.size()).split(u'\n').first().trimmed().toInt();
    };
    return QRect(field(u"Absolute upper-left X:"_s), field(u"Absolute upper-left Y:"_s),
                 field(u"Width:"_s), field(u"Height:"_s));
}

bool windowManagerRunning()
{
    return run(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTED"_s}).contains(u"_NET_WM_MOVERESIZE"_s);
}

// Every edge within a pixel of where it should be.
bool near(const QRect &actual, const QRect &expected)
{
    return qAbs(actual.left() - expected.left()) <= 1 && qAbs(actual.top() - expected.top()) <= 1
        && qAbs(actual.right() - expected.right()) <= 1
        && qAbs(actual.bottom() - expected.bottom()) <= 1;
}

// No client holds the pointer or the keyboard: no window manager is left in a
// move that eats the keys.
bool pointerFree()
{
    return QProcess::execute(QStringLiteral(QUELVARD_XSTATE), {u"pointer-free"_s}) == 0;
}

bool signalWindowManager(const char *signal)
{
    const QByteArray pid = qgetenv("QUELVARD_WM_PID");
    return !pid.isEmpty() && QProcess::execute(u"kill"_s, {u"-"_s + QLatin1StringView(signal), QString::fromLatin1(pid)}) == 0;
}

QString describe(const QRect &r)
{
    return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestWindowDrags : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ClientProfile> m_profile;
    std::unique_ptr<LauncherWindow> m_launcher;
    std::unique_ptr<GameWindow> m_game;
    bool m_withWindowManager = false;
    bool m_buttonDown = false;
    bool m_windowManagerStopped = false;

    // Shows `window` alone at `geometry` and waits until the X server has it there.
    bool place(QWidget *window, const QRect &geometry)
    {
        for (QWidget *other : {static_cast<QWidget *>(m_launcher.get()), static_cast<QWidget *>(m_game.get())}) {
            if (other != window)
                other->hide();
        }
        // Shown first: a window centres itself on its first show.
        window->show();
        window->raise();
        window->activateWindow();
        if (!QTest::qWaitForWindowExposed(window, Deadline::Window))
            return false;
        window->setGeometry(geometry);
        return QTest::qWaitFor([&] { return screenGeometry(window) == geometry; }, Deadline::Window)
            && QTest::qWaitFor([&] { return window->geometry() == geometry; }, Deadline::Window);
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
        const QByteArray path = qgetenv("QUELVARD_DRAG_PATH");
        QVERIFY2(path == "window-manager" || path == "fallback",
                 "QUELVARD_DRAG_PATH must say which path the session offers");
        m_withWindowManager = path == "window-manager";
        // A session that offers the other path would test that path twice.
        QCOMPARE(windowManagerRunning(), m_withWindowManager);

        QLoggingCategory::setFilterRules(u"quelvard.drag.debug=true"_s);
        previousHandler = qInstallMessageHandler(recordDragMessages);

        m_profile = std::make_unique<ClientProfile>();
        m_launcher = std::make_unique<LauncherWindow>(std::make_unique<LobbyPage>(ChannelConfig{TestChannelId, {}}, *m_profile));
        m_game = std::make_unique<GameWindow>(std::make_unique<GamePage>(*m_profile));
    }

    void cleanup()
    {
        if (std::exchange(m_windowManagerStopped, false))
            signalWindowManager("CONT");
        if (m_buttonDown) {
            xdotool({u"mouseup"_s, u"1"_s});
            // A window manager still moving the window places it once more
            // when it sees the release; the next row must not race that.
            QTest::qWait(500);
        }
        m_buttonDown = false;
        m_game->setWindowMode(GameWindow::WindowMode::Restore);
    }

    void cleanupTestCase()
    {
        m_launcher.reset();
        m_game.reset();
        m_profile.reset();
        qInstallMessageHandler(previousHandler);
    }

    void drags_data()
    {
        QTest::addColumn<bool>("launcher");  // else the game window
        QTest::addColumn<bool>("maximized"); // the game window fills the work area first
        QTest::addColumn<QPoint>("grab");    // in the window; negative: from the right or bottom
        QTest::addColumn<QPoint>("travel");  // of the pointer, button held
        QTest::addColumn<QMargins>("edges"); // how far each edge goes: left, top, right, bottom

        // The launcher starts at 200,100 (1134x691), the game window at 200,100 (1000x700).
        QTest::newRow("launcher by its artwork, down and right")
            << true << false << QPoint(100, 450) << QPoint(100, 50) << QMargins(100, 50, 100, 50);
        QTest::newRow("launcher by its artwork, up and left")
            << true << false << QPoint(100, 450) << QPoint(-70, -40) << QMargins(-70, -40, -70, -40);
        QTest::newRow("launcher: a press that stays within the drag distance moves nothing")
            << true << false << QPoint(100, 450) << QPoint(3, 2) << QMargins();
        QTest::newRow("game by its title bar")
            << false << false << QPoint(400, 15) << QPoint(100, 50) << QMargins(100, 50, 100, 50);
        QTest::newRow("game by its top row (a move, not a resize)")
            << false << false << QPoint(400, 0) << QPoint(30, 20) << QMargins(30, 20, 30, 20);
        QTest::newRow("game by its right edge, narrower")
            << false << false << QPoint(-1, 350) << QPoint(-100, 0) << QMargins(0, 0, -100, 0);
        QTest::newRow("game by its bottom-right corner, larger")
            << false << false << QPoint(-1, -1) << QPoint(60, 40) << QMargins(0, 0, 60, 40);
        QTest::newRow("game by its left edge, wider")
            << false << false << QPoint(0, 350) << QPoint(-50, 0) << QMargins(-50, 0, 0, 0);
        QTest::newRow("game by its top edge, taller")
            << false << false << QPoint(400, 1) << QPoint(0, -40) << QMargins(0, -40, 0, 0);
        QTest::newRow("game by its right edge past the minimum width: stops at 800")
            << false << false << QPoint(-1, 350) << QPoint(-300, 0) << QMargins(0, 0, -200, 0);
        QTest::newRow("maximized game by its title bar: stays")
            << false << true << QPoint(400, 15) << QPoint(100, 50) << QMargins();
    }

    void drags()
    {
        QFETCH(bool, launcher);
        QFETCH(bool, maximized);
        QFETCH(QPoint, grab);
        QFETCH(QPoint, travel);
        QFETCH(QMargins, edges);

        QWidget *window = launcher ? static_cast<QWidget *>(m_launcher.get()) : m_game.get();
        const QRect placed = launcher ? QRect(QPoint(200, 100), LauncherWindow::ClientSize)
                                      : QRect(200, 100, 1000, 700);
        QVERIFY(place(window, placed));
        if (maximized) {
            m_game->setWindowMode(GameWindow::WindowMode::Maximize);
            QTRY_COMPARE_WITH_TIMEOUT(screenGeometry(window), m_game->workArea(), Deadline::Window);
        }
        const QRect start = screenGeometry(window);
        const QRect expected = start.adjusted(edges.left(), edges.top(), edges.right(), edges.bottom());
        const QPoint from = start.topLeft() + QPoint(grab.x() < 0 ? start.width() + grab.x() : grab.x(),
                                                     grab.y() < 0 ? start.height() + grab.y() : grab.y());
        const bool drags = (travel.manhattanLength() >= QApplication::startDragDistance()) && !maximized;

        dragLog.clear();
        QVERIFY(movePointer(from));
        QTest::qWait(200); // the window sees the pointer arrive before the press
        QVERIFY(xdotool({u"mousedown"_s, u"1"_s}));
        m_buttonDown = true;
        QTest::qWait(200);
        constexpr int Steps = 10;
        for (int step = 1; step <= Steps; ++step) {
            QVERIFY(movePointer(from + travel * step / Steps));
            QTest::qWait(50);
            // Let the drag begin before the next step, so that the rest of
            // the way is the window manager's where there is one.
            if (drags && dragLog.isEmpty())
                (void)QTest::qWaitFor([] { return !dragLog.isEmpty(); }, 300);
        }
        // While the button is still held the window has arrived...
        QVERIFY2(QTest::qWaitFor([&] { return near(screenGeometry(window), expected); }, Deadline::Window),
                 qPrintable(u"window at %1, expected %2 (started at %3)"_s.arg(
                     describe(screenGeometry(window)), describe(expected), describe(start))));
        QVERIFY(xdotool({u"mouseup"_s, u"1"_s}));
        m_buttonDown = false;
        // ...and stays there, with Qt knowing where it is.
        QTRY_VERIFY2_WITH_TIMEOUT(near(window->geometry(), expected),
                                  qPrintable(u"Qt has %1, expected %2"_s.arg(describe(window->geometry()),
                                                                             describe(expected))),
                                  Deadline::Window);
        QVERIFY2(near(screenGeometry(window), expected), qPrintable(describe(screenGeometry(window))));

        const QString way = m_withWindowManager ? u"handed to the window manager"_s
                                                : u"the window follows the pointer itself"_s;
        if (drags) {
            QCOMPARE(dragLog.size(), 1);
            QVERIFY2(dragLog.first().startsWith(way), qPrintable(dragLog.first()));
        } else {
            QCOMPARE(dragLog, QStringList());
        }
    }

    // The button comes up before the window manager has read the request to
    // take the drag over (a busy machine): the window sees that release, and
    // the window manager must not be left waiting for one, holding the
    // pointer and the keys (Alt+F4 among them).
    void releaseBeforeTheWindowManagerTakesOver()
    {
        if (!m_withWindowManager)
            QSKIP("only a window manager takes drags over");
        QVERIFY(place(m_launcher.get(), QRect(QPoint(200, 100), LauncherWindow::ClientSize)));
        const QPoint from = screenGeometry(m_launcher.get()).topLeft() + QPoint(100, 450);
        dragLog.clear();
        QVERIFY(movePointer(from));
        // The window sees the pointer arrive before the press.
        QVERIFY2(QTest::qWaitFor([this] { return m_launcher->underMouse(); }, Deadline::UiState),
                 "the launcher never saw the pointer arrive");
        QVERIFY(xdotool({u"mousedown"_s, u"1"_s}));
        m_buttonDown = true;
        QVERIFY2(signalWindowManager("STOP"), "QUELVARD_WM_PID names no window manager to hold back");
        m_windowManagerStopped = true;
        for (int step = 1; step <= 10 && dragLog.isEmpty(); ++step) {
            QVERIFY(movePointer(from + QPoint(10, 5) * step));
            (void)QTest::qWaitFor([] { return !dragLog.isEmpty(); }, 300);
        }
        QVERIFY2(QTest::qWaitFor([] { return !dragLog.isEmpty(); }, Deadline::UiState),
                 "the window never handed the drag over");
        QVERIFY2(dragLog.first().startsWith(u"handed to the window manager"_s), qPrintable(dragLog.first()));
        QVERIFY(xdotool({u"mouseup"_s, u"1"_s}));
        m_buttonDown = false;
        QVERIFY2(QTest::qWaitFor([] { return QGuiApplication::mouseButtons() == Qt::NoButton; },
                                 Deadline::UiState),
                 "the release never reached the window");
        QVERIFY(signalWindowManager("CONT"));
        m_windowManagerStopped = false;
        QVERIFY2(QTest::qWaitFor(pointerFree, Deadline::Window),
                 qPrintable(u"the window manager still holds the pointer or the keys %1 s after a "
                            "release it never saw (the dragger said: %2)"_s
                                .arg(Deadline::Window / 1000)
                                .arg(dragLog.join(u"; "_s))));
    }
};

QUELVARD_E2E_MAIN(TestWindowDrags)

#include "tst_windowdrags.moc"
