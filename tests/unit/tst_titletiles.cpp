/*
 * Checks titleTileRects(), which covers a title bar 30 pixels high with tiles from left to right.
 * Short runs are compared whole; long ones by count, first tile and last two. Together the rows
 * fix three rules: the last tile is cut to the bar, widths of zero or less give no tiles, and a
 * run stops at 401.
 */
#include "core/titletiles.h"

#include <QTest>

class TestTitleTiles : public QObject
{
    Q_OBJECT

private slots:
    void tiles_data()
    {
        QTest::addColumn<int>("clientWidth");
        QTest::addColumn<int>("tileWidth");
        QTest::addColumn<QList<QRect>>("expected");

        QTest::newRow("two whole tiles") << 140 << 70
            << QList<QRect>{QRect(0, 0, 70, 30), QRect(70, 0, 70, 30)};
        // 150 leaves 10 pixels after two tiles of 70, so the third starts at 140 and is 10 wide.
        QTest::newRow("last tile cut") << 150 << 70
            << QList<QRect>{QRect(0, 0, 70, 30), QRect(70, 0, 70, 30), QRect(140, 0, 10, 30)};
        QTest::newRow("one whole tile") << 70 << 70 << QList<QRect>{QRect(0, 0, 70, 30)};
        QTest::newRow("bar narrower than a tile") << 69 << 70 << QList<QRect>{QRect(0, 0, 69, 30)};
        QTest::newRow("one pixel") << 1 << 70 << QList<QRect>{QRect(0, 0, 1, 30)};
        QTest::newRow("empty bar") << 0 << 70 << QList<QRect>{};
        QTest::newRow("negative bar width") << -5 << 70 << QList<QRect>{};
        QTest::newRow("tile without width") << 996 << 0 << QList<QRect>{};
        QTest::newRow("negative tile width") << 996 << -70 << QList<QRect>{};
    }

    void tiles()
    {
        QFETCH(int, clientWidth);
        QFETCH(int, tileWidth);
        QFETCH(QList<QRect>, expected);

        QCOMPARE(titleTileRects(clientWidth, tileWidth), expected);
    }

    // Wide bars: the count and the ends of the run, plus one tile in between.
    void wideBars_data()
    {
        QTest::addColumn<int>("clientWidth");
        QTest::addColumn<int>("tileWidth");
        QTest::addColumn<int>("count");
        QTest::addColumn<QRect>("penultimate");
        QTest::addColumn<QRect>("last");

        // Fourteen whole tiles reach 980, and the fifteenth covers the remaining 16 pixels.
        QTest::newRow("996, the restored title bar") << 996 << 70 << 15
            << QRect(910, 0, 70, 30) << QRect(980, 0, 16, 30);
        QTest::newRow("one pixel short of 401 tiles") << 28069 << 70 << 401
            << QRect(27930, 0, 70, 30) << QRect(28000, 0, 69, 30);
        QTest::newRow("exactly 401 tiles") << 28070 << 70 << 401
            << QRect(27930, 0, 70, 30) << QRect(28000, 0, 70, 30);
        // 401 tiles of 70 end at 28070, so the pixel at x 28070 gets no tile of its own.
        QTest::newRow("one pixel past 401 tiles stays bare") << 28071 << 70 << 401
            << QRect(27930, 0, 70, 30) << QRect(28000, 0, 70, 30);
        QTest::newRow("very wide bar capped") << 100000 << 70 << 401
            << QRect(27930, 0, 70, 30) << QRect(28000, 0, 70, 30);
        QTest::newRow("one-pixel tiles capped") << 1000 << 1 << 401
            << QRect(399, 0, 1, 30) << QRect(400, 0, 1, 30);
        // A third tile would start at 4,000,000,000, beyond a 32-bit int, so stepping the position
        // must not wrap. The second is cut to 2,147,483,647 - 2,000,000,000 = 147,483,647.
        QTest::newRow("huge tile, no overflow") << 2'147'483'647 << 2'000'000'000 << 2
            << QRect(0, 0, 2'000'000'000, 30) << QRect(2'000'000'000, 0, 147'483'647, 30);
    }

    void wideBars()
    {
        QFETCH(int, clientWidth);
        QFETCH(int, tileWidth);
        QFETCH(int, count);
        QFETCH(QRect, penultimate);
        QFETCH(QRect, last);

        const QList<QRect> rects = titleTileRects(clientWidth, tileWidth);
        QCOMPARE(rects.size(), count);
        QCOMPARE(rects.first(), QRect(0, 0, qMin(clientWidth, tileWidth), 30));
        // Needs at least two tiles. Each row expects two or more, and the count check above ends
        // the test before a shorter list gets here.
        QCOMPARE(rects.at(rects.size() - 2), penultimate);
        QCOMPARE(rects.last(), last);
    }
};

QTEST_APPLESS_MAIN(TestTitleTiles)
#include "tst_titletiles.moc"
