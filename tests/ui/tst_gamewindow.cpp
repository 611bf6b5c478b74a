/*
 * Checks where the game window places itself and how its modes, title bar, menus, tray handling
 * and exits behave, with mouse input sent to the native window and to the skin buttons. Tests
 * build their window through openWindow, which fixes the work area before the window shows, so the
 * expected rectangles are plain arithmetic. The numbers rest on one layout: a 2 px frame, a 30 px
 * title bar inside it and the browser panel below. One profile serves the whole run and has to
 * outlive each window.
 */
#include "browser/clientprofile.h"
#include "browser/webview.h"
#include "controls/skinbutton.h"
#include "controls/titlebar.h"
#include "deadlines.h"
#include "browser/gamepage.h"
#include "forms/gamewindow.h"
#include "geometryrows.h"
#include "seen.h"
#include "webtest.h"

#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

// The offscreen screen is 800 x 800 with no taskbar, so each test hands the
// window the work area it is about.
class TestGameWindow : public QObject
{
    Q_OBJECT

private:
    // Declared first and so destroyed last, because the page inside the window is built on it.
    std::unique_ptr<ClientProfile> m_profile;
    std::unique_ptr<GameWindow> m_window;

    // A second call in the same test replaces the window, and pointers into the old one are dead
    // after it. Returns null when the window is not exposed in time, so callers check the result
    // before going on.
    GameWindow *openWindow(QRect workArea, bool show = true)
    {
        m_window = std::make_unique<GameWindow>(std::make_unique<GamePage>(*m_profile));
        // Captured by value because the window keeps the function after this call has returned. It
        // has to be set before show(), which places the window by it.
        m_window->setWorkAreaProvider([workArea] { return workArea; });
        if (show) {
            m_window->show();
            if (!QTest::qWaitForWindowExposed(m_window.get(), Deadline::Window))
                return nullptr;
        }
        return m_window.get();
    }

    // Finds by type and object name anywhere below the window, and gives null when nothing
    // matches.
    template<typename T>
    T *child(const char16_t *name) const
    {
        return m_window->findChild<T *>(QString::fromUtf16(name));
    }

    // Events sent to this handle use window coordinates and reach whatever lies at that point,
    // frame or title bar. It is null until the native window exists, so the window has to be shown
    // first.
    QWindow *handle() const { return m_window->windowHandle(); }

    // Exactly one of the two buttons shows, and the browser fills its panel
    // exactly: a page's edges are the game's too.
    void verifyButtonsAndBrowser(bool maximized) const
    {
        QCOMPARE(m_window->isMaximizedMode(), maximized);
        QCOMPARE(child<SkinButton>(u"maximizeButton")->isVisible(), !maximized);
        QCOMPARE(child<SkinButton>(u"restoreButton")->isVisible(), maximized);
        const QWidget *panel = child<QWidget>(u"browserPanel");
        // The browser's geometry is in its parent's coordinates and rect() starts at (0, 0), so
        // equality leaves no gap on any side.
        QCOMPARE(m_window->browser()->geometry(), panel->rect());
    }

    // A user drag of the right frame edge and then of the title bar.
    void resizeAndMoveByMouse(int widen, QPoint shift)
    {
        // The last pixel column, which belongs to the frame. With a height of at least 600 px, y
        // 300 stays clear of the corners.
        const int rightEdge = m_window->width() - 1;
        QTest::mousePress(handle(), Qt::LeftButton, {}, QPoint(rightEdge, 300));
        // The left edge stays put while the right one moves, so press, move and release share one
        // origin. In a window 1536 px wide, widening by 60 takes the edge from 1535 to 1595.
        QTest::mouseMove(handle(), QPoint(rightEdge + widen, 300));
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, QPoint(rightEdge + widen, 300));

        // The pointer stays where it was dragged to while the window follows
        // it, so it is released over the same point of the window.
        const QPoint title(400, 15);
        // x 400 is left of the title buttons, which begin at 2 + 667 = 669 even at the minimum
        // width of 800 px.
        QTest::mousePress(handle(), Qt::LeftButton, {}, title);
        QTest::mouseMove(handle(), title + shift);
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, title);
    }

private slots:
    void initTestCase() { m_profile = std::make_unique<ClientProfile>(); }

    void cleanup() { m_window.reset(); }

    void cleanupTestCase() { m_profile.reset(); }

    void frameAndCaption()
    {
        GameWindow *window = openWindow(QRect(0, 0, 1920, 1040));
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), u"Quelvard-V2.0"_s);
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Its own top-level window, so its own taskbar entry.
        QVERIFY(window->isWindow());
        QCOMPARE(window->parentWidget(), nullptr);
        QCOMPARE(window->minimumSize(), QSize(800, 600));
        // Asks for less than the minimum. Qt raises the size to 800 x 600, and the rectangles
        // below are worked out for that size.
        window->resize(300, 200);
        QCOMPARE(window->size(), QSize(800, 600));

        QCOMPARE(window->layout()->contentsMargins(), QMargins(2, 2, 2, 2));
        QCOMPARE(child<QWidget>(u"titleBar")->geometry(), QRect(2, 2, 796, 30));
        // In title bar coordinates: the bar is 796 px wide, and the 124 px panel ends 5 px before
        // its right edge, so it starts at 667.
        QCOMPARE(child<QWidget>(u"titleButtons")->geometry(), QRect(796 - 5 - 124, 0, 124, 30));
        // Starts below the frame and the bar, 2 + 30 = 32, and takes what is left above the lower
        // frame edge, 600 - 32 - 2 = 566.
        QCOMPARE(child<QWidget>(u"browserPanel")->geometry(), QRect(2, 32, 796, 566));
        // Hidden until a game page has loaded.
        QVERIFY(!window->browser()->isVisible());
        // Column 0 lies in the 2 px frame, so this is the colour of the frame and not of the
        // browser panel.
        QCOMPARE(window->grab().toImage().pixelColor(0, 300), QColor(Qt::black));
    }

    void firstShow_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QRect>("expected");

        // Four fifths of 1920 and 1040 are 1536 and 832; half of the remaining 384 and 208 gives
        // the offset (192, 104).
        QTest::newRow("1920x1040: four fifths, centred")
            << QRect(0, 0, 1920, 1040) << QRect(192, 104, 1536, 832);
        // Four fifths would be 640 x 448, so the minimum size applies. Centring 600 px in 560 px
        // gives y -20, which is then raised to 0.
        QTest::newRow("800x560: minimum size, raised to the top edge")
            << QRect(0, 0, 800, 560) << QRect(0, 0, 800, 600);
        // The area's own origin is added to the offset: 40 + 104 = 144.
        QTest::newRow("taskbar at the top: centred below it")
            << QRect(0, 40, 1920, 1040) << QRect(192, 144, 1536, 832);
        // Centring gives x = 100 - 50 = 50 and y = 50 - 50 = 0. Both lie before the area's corner,
        // so the window is moved to that corner and not to the screen's origin.
        QTest::newRow("small area right of the origin: raised to its left and top")
            << QRect(100, 50, 700, 500) << QRect(100, 50, 800, 600);
    }

    void firstShow()
    {
        QFETCH(QRect, workArea);
        QFETCH(QRect, expected);

        QVERIFY(openWindow(workArea));
        QCOMPARE(m_window->geometry(), expected);
        verifyButtonsAndBrowser(false);
    }

    void resetWindowLeavesTheFirstShowPlacement()
    {
        QVERIFY(openWindow(QRect(0, 0, 800, 560)));
        QCOMPARE(m_window->pos(), QPoint(0, 0));
        // The action centres the window as the first show does but does not raise it to the top of
        // the area afterwards, so the same work area now gives another y.
        child<QAction>(u"resetWindowAction")->trigger();
        // Centring a 600 px window in 560 px truncates toward zero.
        QCOMPARE(m_window->geometry(), QRect(0, -20, 800, 600));
    }

    void windowModes_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("maximized");
        // An empty rectangle: the geometry the user gave the window stays.
        QTest::addColumn<QRect>("expected");

        // 0 restores, 1 maximizes: the window where the rules put it.
        for (const GeometryRow &row : RestoredGeometryRows)
            QTest::addRow("0 restores: %s", row.name) << row.workArea << 0 << false << row.expected;
        for (const GeometryRow &row : MaximizedGeometryRows)
            QTest::addRow("1 maximizes: %s", row.name) << row.workArea << 1 << true << row.expected;
        const QRect full(0, 0, 1920, 1040);
        QTest::newRow("2 from restored maximizes") << full << 2 << true << full;
        // Values outside 0 to 2 change neither the geometry nor the mode. The two rows take one
        // from each side of that range.
        QTest::newRow("3 keeps size and place") << full << 3 << false << QRect();
        QTest::newRow("-1 keeps size and place") << full << -1 << false << QRect();
    }

    void windowModes()
    {
        QFETCH(QRect, workArea);
        QFETCH(int, mode);
        QFETCH(bool, maximized);
        QFETCH(QRect, expected);

        QVERIFY(openWindow(workArea));
        const QPoint before = m_window->pos();
        const QSize sizeBefore = m_window->size();
        // Takes the window away from its computed place, so that a mode that leaves it alone can
        // be told from one that places it anew.
        resizeAndMoveByMouse(60, QPoint(25, 35));
        // The edge drag changes only the width and the title bar drag only the position. In 1920 x
        // 1040 the window goes from (192, 104), 1536 px wide, to (217, 139), 1596 px wide.
        const QRect moved(before + QPoint(25, 35), sizeBefore + QSize(60, 0));
        QCOMPARE(m_window->geometry(), moved);

        // The cast lets numbers through that are not meant as a mode, such as -1.
        m_window->setWindowMode(GameWindow::WindowMode(mode));
        // A default QRect has width and height 0, which isNull() reports; in those rows the
        // dragged geometry has to survive.
        QCOMPARE(m_window->geometry(), expected.isNull() ? moved : expected);
        verifyButtonsAndBrowser(maximized);
    }

    void toggleTwiceAfterAUserMoveEndsRestoredAndCentred()
    {
        const QRect workArea(0, 0, 1920, 1040);
        const QRect restored(192, 104, 1536, 832);
        QVERIFY(openWindow(workArea));
        // Leaves the window at (152, 154) and 1626 px wide, so it differs from the restored
        // rectangle in both place and size.
        resizeAndMoveByMouse(90, QPoint(-40, 50));
        QVERIFY(m_window->geometry() != restored);

        m_window->setWindowMode(GameWindow::WindowMode::Toggle);
        QCOMPARE(m_window->geometry(), workArea);
        verifyButtonsAndBrowser(true);
        // Restoring does not bring back the dragged rectangle: size and place are worked out again
        // from the work area.
        m_window->setWindowMode(GameWindow::WindowMode::Toggle);
        QCOMPARE(m_window->geometry(), restored);
        verifyButtonsAndBrowser(false);

        // The buttons do the same.
        QTest::mouseClick(child<SkinButton>(u"maximizeButton"), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(m_window->geometry(), workArea);
        verifyButtonsAndBrowser(true);
        QTest::mouseClick(child<SkinButton>(u"restoreButton"), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(m_window->geometry(), restored);
        verifyButtonsAndBrowser(false);
    }

    void titleBarDoubleClickToggles()
    {
        QVERIFY(openWindow(QRect(0, 0, 1920, 1040)));
        const QPoint title(400, 15);
        QTest::mouseDClick(handle(), Qt::LeftButton, {}, title);
        QCOMPARE(m_window->geometry(), QRect(0, 0, 1920, 1040));
        verifyButtonsAndBrowser(true);
        // The presses of a double click land on the bar that also starts drags. As the pointer
        // does not move between them, the window has to end exactly on the restored rectangle.
        QTest::mouseDClick(handle(), Qt::LeftButton, {}, title);
        QCOMPARE(m_window->geometry(), QRect(192, 104, 1536, 832));
        verifyButtonsAndBrowser(false);
    }

    void titleBarDragsOnlyWithTheLeftButtonWhenRestored_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("moves");

        QTest::newRow("restored, left button") << false << Qt::LeftButton << true;
        QTest::newRow("restored, right button") << false << Qt::RightButton << false;
        // While maximized the window covers the work area and must not be pulled off it.
        QTest::newRow("maximized, left button") << true << Qt::LeftButton << false;
    }

    void titleBarDragsOnlyWithTheLeftButtonWhenRestored()
    {
        QFETCH(bool, maximized);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, moves);

        QVERIFY(openWindow(QRect(0, 0, 1920, 1040)));
        if (maximized)
            m_window->setWindowMode(GameWindow::WindowMode::Maximize);
        // Read after the mode change, so that the maximized row compares with the maximized
        // position.
        const QPoint before = m_window->pos();
        const QPoint title(400, 15);
        const QPoint shift(30, 20);
        QTest::mousePress(handle(), button, {}, title);
        QTest::mouseMove(handle(), title + shift);
        // Checked while the button is still held: the window follows the pointer and does not wait
        // for the release.
        QCOMPARE(m_window->pos(), moves ? before + shift : before);
        // A window that has moved still has the same point under the pointer; one that stayed has
        // the pointer at title + shift.
        QTest::mouseRelease(handle(), button, {}, moves ? title : title + shift);
    }

    void menuButtonPopsUpLeftOfAndBelowTheMinimizeButton()
    {
        // Restored in 1920 x 1040: (192, 104), 1536 wide; the minimize button
        // sits 31 px into the button panel, which ends 5 px before the bar's
        // right edge.
        QVERIFY(openWindow(QRect(0, 0, 1920, 1040)));
        // Window x, frame, the panel's place in the 1532 px bar and the button's place in the
        // panel: 192 + 2 + 1403 + 31 = 1628.
        const int minimizeX = 192 + 2 + (1532 - 5 - 124) + 31;
        // The menu opens 150 px left of the minimize button and 20 px below the top of the bar,
        // here at (1478, 126).
        QCOMPARE(m_window->menuPosition(), QPoint(minimizeX - 150, 104 + 2 + 20));
        const SkinButton *menuButton = child<SkinButton>(u"menuButton");
        // Puts the menu button at 1478 + 119 = 1597, the left end of the button panel and 31 px
        // left of the minimize button.
        QCOMPARE(menuButton->mapToGlobal(QPoint(0, 0)).x() - m_window->menuPosition().x(), 119);

        // A window that fits the offscreen screen, so the menu is not pushed
        // back inside it.
        QVERIFY(openWindow(QRect(0, 0, 800, 800)));
        // Looked up after the second openWindow, which destroyed the first window together with
        // the menuButton used above.
        QMenu *menu = m_window->findChild<QMenu *>(u"mainMenu"_s);
        QTest::mouseClick(child<SkinButton>(u"menuButton"), Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY2_WITH_TIMEOUT(menu->isVisible(), qPrintable(widgetSeen(menu)), Deadline::UiState);
        QCOMPARE(menu->pos(), m_window->menuPosition());
        // The window is 800 x 640 at (0, 80), so the menu belongs at (550, 102). The figures are
        // written out because the line before would also pass if menuPosition() itself were wrong.
        QCOMPARE(menu->pos(), QPoint(0 + 2 + (796 - 5 - 124) + 31 - 150, 80 + 2 + 20));
        menu->close();
    }

    void menus()
    {
        QVERIFY(openWindow(QRect(0, 0, 1920, 1040)));
        const QList<QAction *> main = m_window->findChild<QMenu *>(u"mainMenu"_s)->actions();
        // Separators would count as actions too, so this also rules them out. It comes before the
        // accesses by index below.
        QCOMPARE(main.size(), 6);
        const QStringList expectedMain{u"刷新"_s, u"隐藏/显示"_s, u"清理缓存"_s, u"重置窗口"_s, u"返回大厅"_s,
                                       u"退出"_s};
        QStringList texts;
        for (const QAction *action : main)
            texts.append(action->text());
        QCOMPARE(texts, expectedMain);
        QCOMPARE(main[0]->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(main[1]->shortcut(), QKeySequence(Qt::Key_F9));
        QVERIFY(main[0]->isShortcutVisibleInContextMenu());
        QVERIFY(main[2]->isEnabled());
        // Labels only: the keys are not bound in the game window.
        QCOMPARE(main[0]->shortcutContext(), Qt::WidgetShortcut);

        QStringList trayTexts;
        for (const QAction *action : m_window->trayMenu()->actions())
            trayTexts.append(action->text());
        // The extra parentheses keep the macro from taking the commas of the list as separate
        // arguments.
        QCOMPARE(trayTexts, (QStringList{u"退出"_s, u"返回大厅"_s, u"打开"_s}));
        QCOMPARE(m_window->trayIcon()->contextMenu(), m_window->trayMenu());
        QCOMPARE(m_window->trayIcon()->toolTip(), u"Quelvard-V2.0"_s);
        // Opening the window alone does not put the icon in the tray.
        QVERIFY(!m_window->trayIcon()->isVisible());
    }

    void minimizeKeepsTheMode()
    {
        QVERIFY(openWindow(QRect(0, 0, 1920, 1040)));
        m_window->setWindowMode(GameWindow::WindowMode::Maximize);
        QTest::mouseClick(child<SkinButton>(u"minimizeButton"), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(m_window->isMinimized());
        // The mode is kept apart from Qt's window state: the window is minimized and still in
        // maximized mode.
        QVERIFY(m_window->isMaximizedMode());
    }

    void hideToTrayWithoutATrayMinimizes()
    {
        // Only without a tray does hiding fall back to minimizing, so elsewhere there is nothing
        // to check here.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this platform has a tray");
        QVERIFY(openWindow(QRect(0, 0, 1920, 1040)));
        const QRect before = m_window->geometry();

        child<QAction>(u"hideShowAction")->trigger();
        // The window counts as hidden to the tray although it is only minimized, because F9 and
        // the tray's open action go by what was asked for.
        QVERIFY(m_window->isHiddenToTray());
        QVERIFY(m_window->isMinimized());
        QVERIFY(!m_window->trayIcon()->isVisible());

        child<QAction>(u"trayOpenAction")->trigger();
        QVERIFY(!m_window->isHiddenToTray());
        QVERIFY(!m_window->isMinimized());
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->geometry(), before);

        // Brought back from the taskbar instead, it is no longer hidden.
        m_window->hideToTray();
        // Goes past the tray action, so the window has to notice the change of state by itself and
        // drop the hidden mark.
        m_window->showNormal();
        QVERIFY(!m_window->isHiddenToTray());
    }

    void everyExitAsksOnce_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("close button") << u"closeButton"_s;
        QTest::newRow("main menu 退出") << u"quitAction"_s;
        QTest::newRow("tray menu 退出") << u"trayQuitAction"_s;
        // Not an object name, unlike the other rows: for this one the test closes the native
        // window.
        QTest::newRow("window manager close") << u"windowManager"_s;
    }

    void everyExitAsksOnce()
    {
        QFETCH(QString, way);
        QVERIFY(openWindow(QRect(0, 0, 1920, 1040)));
        QSignalSpy exit(m_window.get(), &GameWindow::exitRequested);

        if (way == u"closeButton"_s)
            QTest::mouseClick(child<SkinButton>(u"closeButton"), Qt::LeftButton, {}, QPoint(10, 10));
        else if (way == u"windowManager"_s)
            QVERIFY(handle()->close());
        else
            m_window->findChild<QAction *>(way)->trigger();

        // Read at once, without running the event loop, so the request has to be emitted while the
        // click, close or action is handled.
        QCOMPARE(exit.count(), 1);
        QVERIFY(!m_window->isVisible());
        // Whatever comes after (the quit closing windows) asks no second time.
        m_window->close();
        QCOMPARE(exit.count(), 1);
    }

    void titleBarTilesItsWholeWidthAfterGrowing()
    {
        QVERIFY(openWindow(QRect(0, 0, 800, 800)));
        m_window->resize(1400, 700);
        auto *bar = child<TitleBar>(u"titleBar");
        // The layout may follow the resize a little later, hence the polling. The bar gets 1400
        // less 2 px of frame on each side.
        QTRY_COMPARE_WITH_TIMEOUT(bar->width(), 1396, Deadline::UiState);

        // Comparing images also compares their formats, so the tile and the screenshot are brought
        // to the same one first.
        const QImage tile = bar->tile().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(tile.size(), QSize(70, 30));
        const QImage shown = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The right margin beside the buttons, and the open bar between the
        // title picture and the buttons, both show the tile of that column.
        for (const int x : {bar->width() - 1, 600}) {
            // The 70 px tile repeats from the bar's left edge, so bar column x shows tile column x
            // % 70: 1395 gives 65 and 600 gives 40.
            QVERIFY2(shown.copy(x, 0, 1, 30) == tile.copy(x % 70, 0, 1, 30),
                     qPrintable(u"column %1"_s.arg(x)));
        }
    }
};

QUELVARD_WEBTEST_MAIN(TestGameWindow)
#include "tst_gamewindow.moc"
