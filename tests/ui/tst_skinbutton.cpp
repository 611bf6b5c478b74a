/*
 * Checks how a SkinButton chooses and draws its three pictures, and which releases count as
 * clicks. Before each test init() builds a new button on a grey host; tests set solid-coloured
 * skins, move and press the pointer, and read the result from the grabbed window with shownAt().
 * Input normally goes through the window, but the release rule sends its press and release
 * directly to the button. The resting picture has a special part: setting it changes the display
 * at once, and its size in points decides where a release clicks.
 */
#include "controls/skinbutton.h"
#include "deadlines.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

const QColor hostColour(90, 90, 90);
const QColor normalColour(Qt::red);
const QColor overColour(Qt::green);
const QColor downColour(Qt::blue);
// Leaves a margin of 40 points above and to the left of the button, so that leave() at local (-30,
// -30) is window point (10, 10), still inside the host.
const QPoint buttonPos(40, 40);

// `size` in points; at a device pixel ratio of 2 the picture has twice the
// pixels each way, as a high-density skin has.
QPixmap solid(const QSize &size, const QColor &colour, qreal ratio = 1)
{
    // The pixel size is the point size times the ratio: 36 x 20 points at 1.5 give 54 x 30 pixels.
    // The sizes used with 1.5 come out whole, so no rounding blurs the edge under test.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

// Every test drives the button through its top-level window, the way real
// pointer input arrives: Qt itself then makes the enter and leave events and
// delivers a release to the button that took the press.
class TestSkinButton : public QObject
{
    Q_OBJECT

private:
    // Owns the button through Qt's parent-child link; resetting the host deletes both, which is
    // why cleanup() then clears m_button.
    std::unique_ptr<QWidget> m_host;
    SkinButton *m_button = nullptr;

    QWindow *window() const { return m_host->windowHandle(); }
    QPoint inWindow(QPoint buttonLocal) const { return m_button->mapTo(m_host.get(), buttonLocal); }

    // The colour the window shows at a point given in button coordinates.
    QColor shownAt(QPoint buttonLocal = QPoint(5, 5)) const
    {
        // Grabs the host, not the button, so that the parent's background can be seen where the
        // button draws nothing. The point serves as a pixel index, which fits a screen ratio of 1.
        return m_host->grab().toImage().pixelColor(inWindow(buttonLocal));
    }

    void moveTo(QPoint buttonLocal) { QTest::mouseMove(window(), inWindow(buttonLocal)); }
    void enter() { moveTo(QPoint(10, 10)); }
    void leave() { moveTo(QPoint(-30, -30)); }
    void press(Qt::MouseButton button, QPoint at = QPoint(10, 10))
    {
        QTest::mousePress(window(), button, {}, inWindow(at));
    }
    void release(Qt::MouseButton button, QPoint at = QPoint(10, 10))
    {
        QTest::mouseRelease(window(), button, {}, inWindow(at));
    }

    // Straight to the button, bypassing the window: there a release off the
    // button is followed at once by a leave, which would hide what the release
    // itself drew. (QTest's widget overloads read (0,0) as "the centre".)
    void sendToButton(QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        // Follows Qt's convention for the held buttons: a press already includes the button that
        // went down, and a release no longer includes the one that came up.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
        QMouseEvent event(type, at, m_button->mapToGlobal(at), button, held, Qt::NoModifier);
        // sendEvent() delivers before it returns, so the event may live on the stack and the
        // caller can check the outcome straight away.
        QApplication::sendEvent(m_button, &event);
    }

    void setThreeSkins(const QSize &size, qreal ratio = 1)
    {
        m_button->setSkinNormal(solid(size, normalColour, ratio));
        m_button->setSkinOver(solid(size, overColour, ratio));
        m_button->setSkinDown(solid(size, downColour, ratio));
    }

private slots:
    // Runs before every data row too, so skins, size and hover state never carry over from one row
    // to the next.
    void init()
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(200, 200);
        QPalette palette = m_host->palette();
        palette.setColor(QPalette::Window, hostColour);
        m_host->setPalette(palette);
        m_host->setAutoFillBackground(true);
        m_button = new SkinButton(m_host.get());
        m_button->move(buttonPos);
        m_host->show();
        // Input and grabs need a window that is really up; if it is not exposed in time, the
        // failed check here keeps the test itself from running.
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get(), Deadline::Window));
        // Start with the pointer away from the button.
        QTest::mouseMove(window(), QPoint(5, 5));
    }

    void cleanup()
    {
        m_host.reset();
        m_button = nullptr;
    }

    void defaults()
    {
        // Built without a parent and never shown, so it has the constructor's own values and not
        // the position that init() gives m_button.
        SkinButton fresh;
        QCOMPARE(fresh.geometry(), QRect(0, 0, 50, 50));
        QCOMPARE(fresh.focusPolicy(), Qt::NoFocus);
        QVERIFY(fresh.skinNormal().isNull());
        QVERIFY(fresh.skinOver().isNull());
        QVERIFY(fresh.skinDown().isNull());
    }

    // No skin draws nothing: the parent's background shows through.
    void emptyButtonShowsParent()
    {
        QCOMPARE(shownAt(), hostColour);
        enter();
        press(Qt::LeftButton);
        QCOMPARE(shownAt(), hostColour);
    }

    void drawsAtOwnSizeLeavingTheRestToTheParent_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1x skin") << 1.0;
        QTest::newRow("2x skin covers its points, not its pixels") << 2.0;
        QTest::newRow("1.5x skin covers its points, not its pixels") << 1.5;
    }

    // The skin is 36 x 20 points at each ratio, so (35, 19) is its last point and x = 36 or y = 20
    // the first outside. Drawn by pixel count, a 2x skin would cover 72 x 40 and turn the probe at
    // (36, 10) red.
    void drawsAtOwnSizeLeavingTheRestToTheParent()
    {
        QFETCH(qreal, ratio);
        m_button->resize(50, 50);
        m_button->setSkinNormal(solid(QSize(36, 20), normalColour, ratio));
        QCOMPARE(shownAt(QPoint(0, 0)), normalColour);
        QCOMPARE(shownAt(QPoint(35, 19)), normalColour);
        QCOMPARE(shownAt(QPoint(36, 10)), hostColour);
        QCOMPARE(shownAt(QPoint(10, 20)), hostColour);
        QCOMPARE(shownAt(QPoint(49, 49)), hostColour);
    }

    // Only points 0 to 29 of the 60 x 60 skin are visible. Neither is the picture scaled down to
    // fit, nor does it spill onto the host at 30.
    void largerSkinIsCutAtTheEdges()
    {
        m_button->resize(30, 30);
        m_button->setSkinNormal(solid(QSize(60, 60), normalColour));
        QCOMPARE(shownAt(QPoint(29, 29)), normalColour);
        QCOMPARE(shownAt(QPoint(30, 10)), hostColour);
        QCOMPARE(shownAt(QPoint(10, 30)), hostColour);
    }

    void drawsOpaque()
    {
        QImage halfRed(36, 36, QImage::Format_ARGB32);
        // Half-transparent red blended over the grey host would give about (173, 45, 45).
        // Expecting full red pins that a skin's alpha is ignored when it is drawn.
        halfRed.fill(qRgba(255, 0, 0, 128));
        m_button->setSkinNormal(QPixmap::fromImage(halfRed));
        QCOMPARE(shownAt(), QColor(255, 0, 0));
    }

    // No receiver is connected here: the pictures follow the pointer all the same.
    void picturesFollowThePointer()
    {
        setThreeSkins(QSize(36, 36));
        QCOMPARE(shownAt(), normalColour);
        enter();
        QCOMPARE(shownAt(), overColour);
        press(Qt::LeftButton);
        QCOMPARE(shownAt(), downColour);
        release(Qt::LeftButton);
        QCOMPARE(shownAt(), overColour);
        leave();
        QCOMPARE(shownAt(), normalColour);
    }

    void releaseRule_data()
    {
        QTest::addColumn<QSize>("skinSize");
        QTest::addColumn<QSize>("controlSize");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<bool>("clicks");
        QTest::addColumn<qreal>("ratio");

        const QSize s36(36, 36);
        // The rows pin a click area that runs from 0 to the skin's width and height, both ends
        // included. For a 36 x 36 skin 36 still clicks, while -1 and 37 do not.
        QTest::newRow("top-left corner") << s36 << s36 << QPoint(0, 0) << true << 1.0;
        QTest::newRow("one past bottom-right still clicks") << s36 << s36 << QPoint(36, 36) << true << 1.0;
        QTest::newRow("one past the right edge, top row") << s36 << s36 << QPoint(36, 0) << true << 1.0;
        QTest::newRow("left of the skin") << s36 << s36 << QPoint(-1, 10) << false << 1.0;
        QTest::newRow("two past the right edge") << s36 << s36 << QPoint(37, 10) << false << 1.0;
        QTest::newRow("above the skin") << s36 << s36 << QPoint(10, -1) << false << 1.0;
        QTest::newRow("two past the bottom edge") << s36 << s36 << QPoint(10, 37) << false << 1.0;
        // From here the control and the skin differ in size, which shows that the skin's size
        // counts: (50, 50) lies off a 36-point control yet clicks with a 60-point skin.
        QTest::newRow("control wider than skin, beyond skin width")
            << s36 << QSize(80, 80) << QPoint(50, 10) << false << 1.0;
        QTest::newRow("control taller than skin, beyond skin height")
            << s36 << QSize(80, 80) << QPoint(10, 50) << false << 1.0;
        QTest::newRow("skin larger than control, off the control but on the skin")
            << QSize(60, 60) << s36 << QPoint(50, 50) << true << 1.0;

        // High-density skins: the rule counts the picture's points, which are
        // the widget's, not its pixels (twice as many each way at 2x).
        QTest::newRow("2x: one past bottom-right still clicks") << s36 << s36 << QPoint(36, 36) << true << 2.0;
        QTest::newRow("2x: two past the right edge") << s36 << s36 << QPoint(37, 10) << false << 2.0;
        QTest::newRow("2x: two past the bottom edge") << s36 << s36 << QPoint(10, 37) << false << 2.0;
        // The skin has 72 x 72 pixels but covers 36 x 36 points. Position 50 is below 72 and above
        // 36, so a rule that counted pixels would click here.
        QTest::newRow("2x: within its pixels' count but past its points")
            << s36 << QSize(80, 80) << QPoint(50, 50) << false << 2.0;
        QTest::newRow("2x: skin larger than control, off the control but on the skin")
            << QSize(60, 60) << s36 << QPoint(50, 50) << true << 2.0;
        QTest::newRow("1.5x: one past the right edge") << s36 << s36 << QPoint(36, 10) << true << 1.5;
        // At 1.5x the skin is 54 pixels wide, so 37 would pass a pixel count; it must fail because
        // the limit is 36 points.
        QTest::newRow("1.5x: two past the right edge") << s36 << s36 << QPoint(37, 10) << false << 1.5;
    }

    void releaseRule()
    {
        QFETCH(QSize, skinSize);
        QFETCH(QSize, controlSize);
        QFETCH(QPoint, releaseAt);
        QFETCH(bool, clicks);
        QFETCH(qreal, ratio);

        // Resizing is safe to combine with any skin size, since the skins do not change the
        // control's size; the rows depend on the two being independent.
        m_button->resize(controlSize);
        setThreeSkins(skinSize, ratio);
        QSignalSpy spy(m_button, &SkinButton::clicked);

        // The enter goes through the window, so Qt regards the pointer as being over the button
        // while the direct press and release follow.
        enter();
        sendToButton(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10));
        QCOMPARE(shownAt(), downColour);
        sendToButton(QEvent::MouseButtonRelease, Qt::LeftButton, releaseAt);

        QCOMPARE(spy.count(), clicks ? 1 : 0);
        // The hover picture comes back after a release whether or not it clicked, even for a
        // release point outside the control.
        QCOMPARE(shownAt(), overColour);
    }

    // The rule reads the resting picture's size when the button is released.
    void newRestingSkinMovesTheClickArea()
    {
        setThreeSkins(QSize(36, 36));
        QSignalSpy spy(m_button, &SkinButton::clicked);
        enter();
        press(Qt::LeftButton);
        // The skin shrinks between press and release. Point (30, 10) lies within the old 36-point
        // area but beyond the new limit of 20, so no click shows that the size is not remembered
        // from the press.
        m_button->setSkinNormal(solid(QSize(20, 20), normalColour));
        release(Qt::LeftButton, QPoint(30, 10));
        QCOMPARE(spy.count(), 0);
    }

    void otherButtons_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    // A right or middle press draws nothing, but its release still brings up the hover picture;
    // neither emits clicked.
    void otherButtons()
    {
        QFETCH(Qt::MouseButton, button);
        setThreeSkins(QSize(36, 36));
        QSignalSpy spy(m_button, &SkinButton::clicked);
        enter();
        // A new resting picture shows at once, so the press below has something
        // other than the hover picture to leave alone.
        m_button->setSkinNormal(solid(QSize(36, 36), Qt::yellow));
        QCOMPARE(shownAt(), QColor(Qt::yellow));

        press(button);
        QCOMPARE(shownAt(), QColor(Qt::yellow));
        release(button);
        QCOMPARE(shownAt(), overColour);
        QCOMPARE(spy.count(), 0);
    }

    void dragOffAndReleaseOutside()
    {
        setThreeSkins(QSize(36, 36));
        QSignalSpy spy(m_button, &SkinButton::clicked);
        enter();
        press(Qt::LeftButton);
        // Local (100, 100) is window point (140, 140): outside the 50 x 50 button but inside the
        // 200 x 200 host.
        moveTo(QPoint(100, 100));
        release(Qt::LeftButton, QPoint(100, 100));
        QCOMPARE(spy.count(), 0);
        // Qt sends the leave only once the button is up, after the release drew the hover picture.
        QCOMPARE(shownAt(), normalColour);
        // Coming back after the drag must bring up the hover picture again, so the outside release
        // leaves no stale pressed state behind.
        enter();
        QCOMPARE(shownAt(), overColour);
    }

    void nullSkinIgnored()
    {
        setThreeSkins(QSize(36, 36));
        // Null pixmaps cannot be used to clear a skin: the getters still return the earlier
        // pictures, and the full pointer cycle draws them.
        m_button->setSkinNormal(QPixmap());
        m_button->setSkinOver(QPixmap());
        m_button->setSkinDown(QPixmap());
        QCOMPARE(m_button->skinNormal().size(), QSize(36, 36));
        QCOMPARE(m_button->skinOver().toImage().pixelColor(0, 0), overColour);

        QCOMPARE(shownAt(), normalColour);
        enter();
        QCOMPARE(shownAt(), overColour);
        press(Qt::LeftButton);
        QCOMPARE(shownAt(), downColour);
        release(Qt::LeftButton);
        leave();
        QCOMPARE(shownAt(), normalColour);
    }

    // An unset skin draws nothing, so the picture before it stays up.
    void missingSkinKeepsThePreviousPicture()
    {
        m_button->setSkinNormal(solid(QSize(36, 36), normalColour));
        enter();
        QCOMPARE(shownAt(), normalColour);
        // Setting the hover skin while the pointer is already inside does not draw it. The press
        // has no down skin to draw either, so red stays until the release asks for the hover
        // picture.
        m_button->setSkinOver(solid(QSize(36, 36), overColour));
        press(Qt::LeftButton);
        QCOMPARE(shownAt(), normalColour);
        release(Qt::LeftButton);
        QCOMPARE(shownAt(), overColour);
    }

    void skinsAreCopies()
    {
        QPixmap mine = solid(QSize(36, 36), normalColour);
        m_button->setSkinNormal(mine);
        mine.fill(Qt::yellow);
        // Checks the stored skin as well as the drawn one, because either could share its pixels
        // with the caller's pixmap.
        QCOMPARE(m_button->skinNormal().toImage().pixelColor(0, 0), normalColour);
        m_button->update();
        QCOMPARE(shownAt(), normalColour);
    }

    // The button must remember the picture drawn last, since a paint request can come at any time,
    // from its own repaint() or from the host's, without a pointer event to choose one.
    void repaintKeepsTheLastPicture()
    {
        setThreeSkins(QSize(36, 36));
        enter();
        m_button->repaint();
        QCOMPARE(shownAt(), overColour);
        press(Qt::LeftButton);
        m_host->repaint();
        QCOMPARE(shownAt(), downColour);
        // Ends the press before cleanup() deletes the button.
        release(Qt::LeftButton);
    }

    void newHoverSkinWaitsForTheNextEvent()
    {
        setThreeSkins(QSize(36, 36));
        enter();
        m_button->setSkinOver(solid(QSize(36, 36), Qt::yellow));
        m_button->repaint();
        // Still green after a forced repaint: the picture on show is kept apart from the stored
        // hover skin, and is replaced only when an event selects that skin again.
        QCOMPARE(shownAt(), overColour);
        press(Qt::LeftButton);
        release(Qt::LeftButton);
        QCOMPARE(shownAt(), QColor(Qt::yellow));

        // The same rule with a different event: cyan is stored while yellow shows, the leave draws
        // the resting skin, and the next enter picks up cyan.
        m_button->setSkinOver(solid(QSize(36, 36), Qt::cyan));
        leave();
        QCOMPARE(shownAt(), normalColour);
        enter();
        QCOMPARE(shownAt(), QColor(Qt::cyan));
    }

    // Unlike the hover skin, a new resting skin takes over the display immediately, even while the
    // pointer is over the button and the hover picture is up.
    void newRestingSkinShowsAtOnce()
    {
        setThreeSkins(QSize(36, 36));
        enter();
        m_button->setSkinNormal(solid(QSize(36, 36), Qt::yellow));
        QCOMPARE(shownAt(), QColor(Qt::yellow));
    }
};

QTEST_MAIN(TestSkinButton)
#include "tst_skinbutton.moc"
