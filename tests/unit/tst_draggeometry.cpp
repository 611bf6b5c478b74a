/*
 * Checks how a window's rectangle follows a pointer drag, and at which pointer position that
 * rectangle was reached. Each row of geometryAndAnchor_data() names the pressed area and the
 * pointer's travel, with the rectangle and anchor they should give. The test slot calls
 * draggedGeometry() first and passes the rectangle it got on to dragAnchor(), so the second result
 * builds on the first. All rows share the start rectangle, minimum size and press point below.
 */
#include "core/draggeometry.h"

#include <QTest>

namespace {

// The restored game window on a 1600 x 900 screen, and its minimum size.
constexpr QRect Start{160, 90, 1280, 720}; // right 1439, bottom 809
// From Start this leaves 480 points of width and 120 of height to give away; the rows that are
// held back stop at exactly these.
constexpr QSize Minimum{800, 600};
// A press 10 px inside the window's bottom-right corner; where exactly does
// not matter to the geometry, only to the anchor.
constexpr QPoint Press{1430, 800};

} // namespace

class TestDragGeometry : public QObject
{
    Q_OBJECT

private slots:
    void geometryAndAnchor_data()
    {
        QTest::addColumn<HitArea>("area");
        QTest::addColumn<QPoint>("travel");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QPoint>("anchor"); // the pointer position the geometry stands for

        const QPoint pointer = Press + QPoint(-100, 50);
        QTest::newRow("caption moves the window with the pointer")
            << HitArea::Caption << QPoint(-100, 50) << QRect(60, 140, 1280, 720) << pointer;
        QTest::newRow("caption moves it off the screen too")
            << HitArea::Caption << QPoint(-300, -200) << QRect(-140, -110, 1280, 720)
            << Press + QPoint(-300, -200);
        // The rectangle stays as it was, yet the anchor still moves with the pointer, to (1330,
        // 850).
        QTest::newRow("client area does not drag")
            << HitArea::Client << QPoint(-100, 50) << Start << pointer;
        QTest::newRow("right edge narrower: width only")
            << HitArea::Right << QPoint(-100, 50) << QRect(160, 90, 1180, 720) << pointer;
        QTest::newRow("left edge narrower: the left edge follows, the right stays")
            << HitArea::Left << QPoint(100, 50) << QRect(260, 90, 1180, 720) << Press + QPoint(100, 50);
        // The bottom edge stays, so 40 up makes the top 50 and the height 760; the 30 sideways
        // counts for the anchor only.
        QTest::newRow("top edge taller")
            << HitArea::Top << QPoint(30, -40) << QRect(160, 50, 1280, 760) << Press + QPoint(30, -40);
        QTest::newRow("bottom edge shorter")
            << HitArea::Bottom << QPoint(30, -40) << QRect(160, 90, 1280, 680) << Press + QPoint(30, -40);
        QTest::newRow("bottom-right corner larger")
            << HitArea::BottomRight << QPoint(60, 40) << QRect(160, 90, 1340, 760) << Press + QPoint(60, 40);
        QTest::newRow("top-left corner larger")
            << HitArea::TopLeft << QPoint(-60, -40) << QRect(100, 50, 1340, 760) << Press + QPoint(-60, -40);
        QTest::newRow("top-right corner: top down, right out")
            << HitArea::TopRight << QPoint(20, 30) << QRect(160, 120, 1300, 690) << Press + QPoint(20, 30);
        QTest::newRow("bottom-left corner: left in, bottom down")
            << HitArea::BottomLeft << QPoint(20, 30) << QRect(180, 90, 1260, 750) << Press + QPoint(20, 30);

        // Held back by the minimum size: the anchor is where the edge's point
        // went, not where the pointer is, so that a window manager carrying
        // on from it grows the window only once the pointer comes back.
        QTest::newRow("right edge past the minimum width stops there")
            << HitArea::Right << QPoint(-600, 50) << QRect(160, 90, 800, 720)
            << QPoint(Press.x() - 480, Press.y() + 50);
        // 1280 - 480 is just 800, so nothing is held back and the anchor is the pointer itself.
        QTest::newRow("right edge exactly at the minimum width")
            << HitArea::Right << QPoint(-480, 0) << QRect(160, 90, 800, 720) << Press + QPoint(-480, 0);
        // A travel of 600 would leave 680, so the width is held at 800. With the right end fixed
        // at 160 + 1280 = 1440, the left edge lands on 640, 480 from its start.
        QTest::newRow("left edge past the minimum width: the right edge stays put")
            << HitArea::Left << QPoint(600, 0) << QRect(640, 90, 800, 720) << Press + QPoint(480, 0);
        QTest::newRow("top edge past the minimum height")
            << HitArea::Top << QPoint(0, 200) << QRect(160, 210, 1280, 600) << Press + QPoint(0, 120);
        QTest::newRow("bottom edge past the minimum height")
            << HitArea::Bottom << QPoint(5, -200) << QRect(160, 90, 1280, 600) << Press + QPoint(5, -120);
        // Each axis is held back by itself: x stops at -480 while y keeps the full 40.
        QTest::newRow("bottom-right corner: width held back, height follows")
            << HitArea::BottomRight << QPoint(-600, 40) << QRect(160, 90, 800, 760)
            << Press + QPoint(-480, 40);
        QTest::newRow("top-left corner: both held back")
            << HitArea::TopLeft << QPoint(700, 300) << QRect(640, 210, 800, 600) << Press + QPoint(480, 120);
    }

    void geometryAndAnchor()
    {
        QFETCH(HitArea, area);
        QFETCH(QPoint, travel);
        QFETCH(QRect, geometry);
        QFETCH(QPoint, anchor);

        const QRect dragged = draggedGeometry(area, Start, Minimum, travel);
        // A mismatch here ends the row, so dragAnchor() is judged only on a rectangle already
        // known to be right.
        QCOMPARE(dragged, geometry);
        QCOMPARE(dragAnchor(area, Start, dragged, Press, travel), anchor);
    }
};

// The geometry is plain arithmetic, so main() creates no application object. The .moc include has
// to follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestDragGeometry)
#include "tst_draggeometry.moc"
