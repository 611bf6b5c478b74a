/*
 * Checks the window placement arithmetic with plain numbers, without a screen or an application
 * object. A restored window takes four fifths of the work area, at least 800x600, and is centred
 * in it; a maximized one takes the whole area with the same minimum. The first-show position is
 * then kept from lying left of or above the work area.
 */
#include "core/windowgeometry.h"
#include "geometryrows.h"

#include <QTest>

class TestWindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void restoredSize_data()
    {
        // Each side is scaled and raised on its own: 1024x728 gives 819 and 582, and only the 582
        // becomes 600.
        QTest::addColumn<QSize>("workArea");
        QTest::addColumn<QSize>("expected");

        QTest::newRow("1920x1040") << QSize(1920, 1040) << QSize(1536, 832);
        QTest::newRow("1366x768") << QSize(1366, 768) << QSize(1092, 614);
        // Four fifths of 1921 is 1536.8: rounded down, not to nearest.
        QTest::newRow("fractions round down") << QSize(1921, 1041) << QSize(1536, 832);
        QTest::newRow("height raised to minimum") << QSize(1024, 728) << QSize(819, 600);
        QTest::newRow("both raised to minimum") << QSize(800, 560) << QSize(800, 600);
        QTest::newRow("empty area") << QSize(0, 0) << QSize(800, 600);
        // Multiplying first would leave 32 bits: 2'000'000'000 * 4 is 8'000'000'000, though the
        // result, 1'600'000'000, fits an int.
        QTest::newRow("huge area does not overflow")
            << QSize(1'000'000'000, 2'000'000'000) << QSize(800'000'000, 1'600'000'000);
    }

    void restoredSize()
    {
        QFETCH(QSize, workArea);
        QFETCH(QSize, expected);

        // The leading :: is needed: inside the class the plain name finds the test method of the
        // same name.
        QCOMPARE(::restoredSize(workArea), expected);
    }

    void restoredGeometry_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QRect>("expected");

        for (const GeometryRow &row : RestoredGeometryRows)
            QTest::newRow(row.name) << row.workArea << row.expected;
        // The minimum height exceeds the area by 40, and centring shares that out: (560 - 600) / 2
        // = -20.
        QTest::newRow("800x560, reaches above the area")
            << QRect(0, 0, 800, 560) << QRect(0, -20, 800, 600);
        // Integer division drops the fraction towards zero: (799 - 800) / 2 is 0, where rounding
        // down would give -1.
        QTest::newRow("799 wide, half-pixel deficit gives 0 not -1")
            << QRect(0, 0, 799, 600) << QRect(0, 0, 800, 600);
        // The offset is added to the area's own origin: y = 40 + (1040 - 832) / 2 = 144.
        QTest::newRow("taskbar at the top")
            << QRect(0, 40, 1920, 1040) << QRect(192, 144, 1536, 832);
        QTest::newRow("second screen to the right")
            << QRect(1920, 0, 1280, 984) << QRect(2048, 98, 1024, 787);
        // Both rules at a negative origin: (559 - 600) / 2 is -20, not -21, so y = -600 - 20 =
        // -620.
        QTest::newRow("small screen up and left, too small")
            << QRect(-800, -600, 800, 559) << QRect(-800, -620, 800, 600);
    }

    void restoredGeometry()
    {
        QFETCH(QRect, workArea);
        QFETCH(QRect, expected);

        QCOMPARE(::restoredGeometry(workArea), expected);
    }

    void maximizedGeometry_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QRect>("expected");

        for (const GeometryRow &row : MaximizedGeometryRows)
            QTest::newRow(row.name) << row.workArea << row.expected;
        QTest::newRow("taskbar at the top")
            << QRect(0, 40, 1920, 1040) << QRect(0, 40, 1920, 1040);
        // Nothing is centred here: the top left corner stays at the area's, and the extra size
        // goes right and down.
        QTest::newRow("small screen to the left, raised to minimum")
            << QRect(-640, 0, 640, 480) << QRect(-640, 0, 800, 600);
    }

    void maximizedGeometry()
    {
        QFETCH(QRect, workArea);
        QFETCH(QRect, expected);

        QCOMPARE(::maximizedGeometry(workArea), expected);
    }

    void firstShowPosition_data()
    {
        // Each coordinate is the larger of the frame's and the area's, taken separately: x 30
        // against 60 gives 60, while y 100 against 0 stays 100.
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QPoint>("expected");

        QTest::newRow("above the area, raised to its top")
            << QRect(0, -20, 800, 600) << QRect(0, 0, 800, 560) << QPoint(0, 0);
        QTest::newRow("inside, left alone")
            << QRect(192, 104, 1536, 832) << QRect(0, 0, 1920, 1040) << QPoint(192, 104);
        QTest::newRow("left of a taskbar on the left")
            << QRect(30, 100, 800, 600) << QRect(60, 0, 1860, 1080) << QPoint(60, 100);
        QTest::newRow("under a taskbar at the top")
            << QRect(200, 10, 800, 600) << QRect(0, 40, 1920, 1040) << QPoint(200, 40);
        // Only the left and top edges are guarded, so a frame that overhangs on the other two
        // sides is not moved.
        QTest::newRow("past right and bottom, left alone")
            << QRect(1500, 900, 800, 600) << QRect(0, 0, 1920, 1040) << QPoint(1500, 900);
        QTest::newRow("second screen, left of and above it")
            << QRect(1900, -5, 800, 600) << QRect(1920, 0, 1280, 984) << QPoint(1920, 0);
        QTest::newRow("screen at negative coordinates, inside")
            << QRect(-1500, -900, 800, 600) << QRect(-1920, -1080, 1920, 1040)
            << QPoint(-1500, -900);
    }

    void firstShowPosition()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, workArea);
        QFETCH(QPoint, expected);

        QCOMPARE(::firstShowPosition(frame, workArea), expected);
    }

    void centredFirstShow_data()
    {
        // The overload taking a size centres first and then applies the same left and top limit.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QPoint>("expected");

        QTest::newRow("centred in the work area")
            << QSize(1134, 691) << QRect(0, 0, 1600, 876) << QPoint(233, 92);
        QTest::newRow("centred under a taskbar at the top")
            << QSize(800, 600) << QRect(0, 40, 1920, 1040) << QPoint(560, 260);
        QTest::newRow("on a second screen")
            << QSize(560, 120) << QRect(1920, 0, 1280, 984) << QPoint(2280, 432);
        // Centring alone gives x = (1024 - 1134) / 2 = -55 and y = 24 - 57 = -33; both are raised
        // to the area's corner, (0, 24).
        QTest::newRow("taller than the area: its top stays on it")
            << QSize(1134, 691) << QRect(0, 24, 1024, 576) << QPoint(0, 24);
        // Only x is limited here: -1024 - 55 is raised to -1024, while y = -768 + (768 - 691) / 2
        // = -730 already lies inside.
        QTest::newRow("wider than an area at negative coordinates: its left stays on it")
            << QSize(1134, 691) << QRect(-1024, -768, 1024, 768) << QPoint(-1024, -730);
    }

    void centredFirstShow()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, workArea);
        QFETCH(QPoint, expected);

        QCOMPARE(::firstShowPosition(size, workArea), expected);
    }
};

QTEST_APPLESS_MAIN(TestWindowGeometry)
#include "tst_windowgeometry.moc"
