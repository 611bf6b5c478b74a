/*
 * Checks which picture a PictureSwapButton shows, which parts of a skin give way to the button's
 * face, and when the control emits clicked. Before each test init() puts a new button on a plain
 * host window; the test then sends pointer input through that window and reads single pixels back
 * with shownAt(). Positions are written in button coordinates and inWindow() translates them for
 * both directions. The message list and its handler at file level serve only the test that
 * compares what the control logs.
 */
#include "controls/pictureswapbutton.h"
#include "deadlines.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// These colours all differ, so one probed pixel tells whether the host, the button's face or a
// particular skin is showing there.
const QColor hostColour(90, 90, 90);
const QColor faceColour(200, 180, 40);
const QColor normalColour(Qt::red);
const QColor overColour(Qt::green);
const QColor downColour(Qt::blue);
const QColor magenta(Qt::magenta);

// A solid skin would be all transparent colour (its lower-left pixel), so
// each skin gets a magenta lower-left pixel as its key.
QPixmap skin(const QColor &colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixelColor(0, 29, Qt::magenta);
    return QPixmap::fromImage(image);
}

// 40 x 30 points red, with a magenta column at x = 10 and a magenta
// lower-left point; at a ratio of 2 each point is 2 x 2 pixels.
QPixmap keyedSkin(qreal ratio = 1)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(normalColour);
    for (int y = 0; y < image.height(); ++y)
        image.setPixelColor(10, y, magenta);
    image.setPixelColor(0, 29, magenta);
    // Fast scaling repeats pixels without blending, so at a ratio of 2 the 80 x 60 pixel result
    // holds only pure red and pure magenta. Smooth scaling would mix the two at the column's
    // edges, and exact colour comparisons would fail.
    QImage dense = image.scaled(image.size() * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    dense.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(dense);
}

// Messages of the controls' logging category, as "<type>: <text>" unless
// they are debug messages, so a wrong level shows in a failed comparison.
QStringList controlMessages;
// A Qt message handler is a plain function and cannot carry state, so the handler to fall back on
// is kept here.
QtMessageHandler previousHandler = nullptr;

void captureControlMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Messages of this category are collected and not passed on; all others go to the handler that
    // was installed before. A warning has type number 1, so it is stored as "1: text" and cannot
    // equal an expected debug text.
    if (context.category && qstrcmp(context.category, "quelvard.controls") == 0) {
        controlMessages.append(type == QtDebugMsg ? text : QString::number(type) + u": "_s + text);
        return;
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

// Qt Test runs init() and cleanup() around each data row as well as around each plain test, so
// rows share no widget state. The helpers above the slots are ordinary members and are not run as
// tests.
class TestPictureSwapButton : public QObject
{
    Q_OBJECT

private:
    // The host owns the button as its child, so m_button is only a borrowed pointer and must not
    // be deleted separately.
    std::unique_ptr<QWidget> m_host;
    PictureSwapButton *m_button = nullptr;

    // The handle exists only once the host has a native window, so the input helpers work only
    // after init() has shown it.
    QWindow *window() const { return m_host->windowHandle(); }
    QPoint inWindow(QPoint buttonLocal) const { return m_button->mapTo(m_host.get(), buttonLocal); }

    QColor shownAt(QPoint buttonLocal = QPoint(5, 5)) const
    {
        // Grabbing the host instead of the button includes the background, so probes beyond the
        // button's edge work too. The window point is used directly as a pixel index, which fits a
        // screen ratio of 1.
        return m_host->grab().toImage().pixelColor(inWindow(buttonLocal));
    }

    void moveTo(QPoint buttonLocal) { QTest::mouseMove(window(), inWindow(buttonLocal)); }
    void enter() { moveTo(QPoint(5, 5)); }
    // With the button at (30, 30) this is window point (15, 15): off the button but still inside
    // the host.
    void leave() { moveTo(QPoint(-15, -15)); }
    void press(Qt::MouseButton button, QPoint at = QPoint(5, 5))
    {
        QTest::mousePress(window(), button, {}, inWindow(at));
    }
    void release(Qt::MouseButton button, QPoint at = QPoint(5, 5))
    {
        QTest::mouseRelease(window(), button, {}, inWindow(at));
    }

    // The order matters: the control shows the skin set last until the pointer arrives, so tests
    // using this helper start with the down picture.
    void setThreeSkins()
    {
        m_button->setSkinNormal(skin(normalColour));
        m_button->setSkinOver(skin(overColour));
        m_button->setSkinDown2(skin(downColour));
    }

private slots:
    void init()
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(300, 300);
        QPalette hostPalette = m_host->palette();
        hostPalette.setColor(QPalette::Window, hostColour);
        m_host->setPalette(hostPalette);
        m_host->setAutoFillBackground(true);

        m_button = new PictureSwapButton(m_host.get());
        m_button->move(30, 30);
        QPalette palette = m_button->palette();
        palette.setColor(QPalette::Button, faceColour);
        m_button->setPalette(palette);

        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get(), Deadline::Window));
        // Parks the pointer outside the button, so that the first enter() really crosses its edge
        // and produces an enter event.
        QTest::mouseMove(window(), QPoint(5, 5));
        // The list outlives the test object's widgets, so it is emptied here to keep one test's
        // messages out of the next.
        controlMessages.clear();
    }

    void cleanup()
    {
        m_host.reset();
        m_button = nullptr;
    }

    // Without skins the whole 105 x 105 area is face colour; the probes at 0 and 104 are its first
    // and last pixels. Hovering must not change that.
    void freshControlShowsButtonFace()
    {
        QCOMPARE(m_button->size(), QSize(105, 105));
        QVERIFY(!m_button->transparentColor().isValid());
        QCOMPARE(shownAt(QPoint(0, 0)), faceColour);
        QCOMPARE(shownAt(QPoint(104, 104)), faceColour);
        enter();
        QCOMPARE(shownAt(), faceColour);
    }

    void transparentColour_data()
    {
        QTest::addColumn<QColor>("setKey");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<QColor>("expected");
        QTest::addColumn<qreal>("ratio");

        // A default QColor is invalid, which here stands for no key set: the skin's lower-left
        // pixel then decides what is transparent.
        const QColor none;
        QTest::newRow("lower-left magenta: magenta column shows face") << none << QPoint(10, 5) << faceColour << 1.0;
        QTest::newRow("lower-left magenta: lower-left pixel shows face") << none << QPoint(0, 29) << faceColour << 1.0;
        QTest::newRow("lower-left magenta: red stays red") << none << QPoint(5, 5) << normalColour << 1.0;
        // An explicit key replaces the lower-left one instead of adding to it, so red gives way to
        // the face while the magenta column is drawn as it is.
        QTest::newRow("set red key: red shows face") << normalColour << QPoint(5, 5) << faceColour << 1.0;
        QTest::newRow("set red key: magenta stays magenta") << normalColour << QPoint(10, 5) << magenta << 1.0;
        // The skin covers x 0 to 39 and y 0 to 29, so 40 and 30 are the first positions outside
        // it.
        QTest::newRow("right of the skin: face") << none << QPoint(40, 5) << faceColour << 1.0;
        QTest::newRow("below the skin: face") << none << QPoint(5, 30) << faceColour << 1.0;
        QTest::newRow("far corner: face") << none << QPoint(104, 104) << faceColour << 1.0;

        // A 2x skin keys on its own lower-left pixel and covers its points.
        QTest::newRow("2x: magenta column shows face") << none << QPoint(10, 5) << faceColour << 2.0;
        QTest::newRow("2x: lower-left point shows face") << none << QPoint(0, 29) << faceColour << 2.0;
        QTest::newRow("2x: red stays red") << none << QPoint(5, 5) << normalColour << 2.0;
        QTest::newRow("2x: last column of the skin stays red") << none << QPoint(39, 5) << normalColour << 2.0;
        QTest::newRow("2x: right of the skin's points: face") << none << QPoint(40, 5) << faceColour << 2.0;
        QTest::newRow("2x: below the skin's points: face") << none << QPoint(5, 30) << faceColour << 2.0;
    }

    void transparentColour()
    {
        QFETCH(QColor, setKey);
        QFETCH(QPoint, probe);
        QFETCH(QColor, expected);
        QFETCH(qreal, ratio);

        m_button->setTransparentColor(setKey);
        m_button->setSkinNormal(keyedSkin(ratio));
        QCOMPARE(shownAt(probe), expected);
    }

    // The 20 x 20 control shows points 0 to 19 of the 40 x 30 skin. The probes at 20 must read the
    // host's colour, since nothing may be drawn past the control's edge.
    void smallerControlCutsTheSkin()
    {
        m_button->resize(20, 20);
        m_button->setSkinNormal(keyedSkin());
        QCOMPARE(shownAt(QPoint(19, 19)), normalColour);
        QCOMPARE(shownAt(QPoint(20, 5)), hostColour);
        QCOMPARE(shownAt(QPoint(5, 20)), hostColour);
    }

    // Every button swaps the same way; none is tested for.
    void picturesFollowThePointer_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void picturesFollowThePointer()
    {
        QFETCH(Qt::MouseButton, button);
        setThreeSkins();
        // The last skin set is the one shown until the pointer first arrives.
        QCOMPARE(shownAt(), downColour);
        enter();
        QCOMPARE(shownAt(), overColour);
        // A repaint without any new pointer event must draw the current picture again, not fall
        // back to another one.
        m_button->repaint();
        QCOMPARE(shownAt(), overColour);
        press(button);
        QCOMPARE(shownAt(), downColour);
        release(button);
        QCOMPARE(shownAt(), overColour);
        leave();
        QCOMPARE(shownAt(), normalColour);
    }

    // A null pixmap neither clears the stored skin nor counts as the last one set, so the down
    // picture stays up and the earlier normal and over skins still appear.
    void nullSkinIgnored()
    {
        setThreeSkins();
        m_button->setSkinNormal(QPixmap());
        m_button->setSkinOver(QPixmap());
        QCOMPARE(shownAt(), downColour);
        enter();
        QCOMPARE(shownAt(), overColour);
        leave();
        QCOMPARE(shownAt(), normalColour);
    }

    void skinsAreCopies()
    {
        QPixmap mine = skin(normalColour);
        m_button->setSkinNormal(mine);
        // Filling the caller's pixmap after handing it over must not reach the button; the
        // update() that follows asks for a redraw, in which a shared picture would turn yellow.
        mine.fill(Qt::yellow);
        m_button->update();
        QCOMPARE(m_button->skinNormal().toImage().pixelColor(0, 0), normalColour);
        QCOMPARE(shownAt(), normalColour);
    }

    void click_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<int>("clicks");

        QTest::newRow("left, released on the control") << Qt::LeftButton << QPoint(100, 100) << 1;
        // The control spans x 0 to 104, so x = 105 is the first position outside it.
        QTest::newRow("left, dragged off and released outside") << Qt::LeftButton << QPoint(105, 50) << 0;
        QTest::newRow("right, released on the control") << Qt::RightButton << QPoint(50, 50) << 0;
    }

    void click()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, releaseAt);
        QFETCH(int, clicks);

        setThreeSkins();
        QSignalSpy spy(m_button, &PictureSwapButton::clicked);
        enter();
        press(button);
        // Moves the held pointer first, as a real drag does, so that the release comes from where
        // the pointer already is.
        moveTo(releaseAt);
        release(button, releaseAt);
        QCOMPARE(spy.count(), clicks);
    }

    void everyEntryTraces()
    {
        previousHandler = qInstallMessageHandler(captureControlMessages);
        // QCOMPARE returns from the function when it fails, so the guard is what puts the old
        // handler back on every way out.
        auto restore = qScopeGuard([] { qInstallMessageHandler(previousHandler); });

        setThreeSkins();
        for (int i = 0; i < 3; ++i) {
            enter();
            press(Qt::LeftButton);
            release(Qt::LeftButton);
            leave();
        }
        const QString trace = u"dodoodododod"_s;
        // The whole list is compared: three rounds must leave exactly three equal messages. The
        // handler is already in place when the skins are set, so a message from a setter would
        // fail the test as well.
        QCOMPARE(controlMessages, QStringList({trace, trace, trace}));
    }
};

QTEST_MAIN(TestPictureSwapButton)
#include "tst_pictureswapbutton.moc"
