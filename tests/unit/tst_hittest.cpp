/*
 * Checks which area of the launcher or game window a screen point falls in, and which resize edges
 * and cursor belong to each area. Most rows sit right at a border, because the bands are only two
 * or three points wide and an error of one point would not show elsewhere. launcher() and game()
 * test whole points; devicePixels() first turns a fractional position into a point with hitPoint()
 * and then asks the same two functions. edgesAndCursor() starts from the area and needs no window.
 */
#include "core/hittest.h"

#include <QTest>

// Readable names in failure messages instead of enum numbers.
char *toString(HitArea area)
{
    // QTest frees the text it gets with delete[], so each name is handed out as a copy.
    switch (area) {
    case HitArea::Client: return qstrdup("Client");
    case HitArea::Caption: return qstrdup("Caption");
    case HitArea::Left: return qstrdup("Left");
    case HitArea::Right: return qstrdup("Right");
    case HitArea::Top: return qstrdup("Top");
    case HitArea::Bottom: return qstrdup("Bottom");
    case HitArea::TopLeft: return qstrdup("TopLeft");
    case HitArea::TopRight: return qstrdup("TopRight");
    case HitArea::BottomLeft: return qstrdup("BottomLeft");
    case HitArea::BottomRight: return qstrdup("BottomRight");
    }
    return qstrdup("?");
}

class TestHitTest : public QObject
{
    Q_OBJECT

private:
    // The launcher at its real size, once on the primary screen and once on a
    // screen up and left of it.
    static constexpr QRect Launcher{100, 50, 1134, 691};         // right 1234, bottom 741
    // Right and bottom as noted for these rectangles are one past the last point, L+W and T+H,
    // whereas QRect::right() of Launcher gives 1233. The row names count the same way: L+W-1 is
    // the last column.
    static constexpr QRect LauncherFarAway{-1500, -900, 1134, 691}; // right -366, bottom -209
    // The restored game window on a 1920 x 1040 work area.
    static constexpr QRect Game{192, 104, 1536, 832};              // right 1728, bottom 936
    // This window crosses x = 0: its left edge is at -1500 and its right end at 36, so its rows
    // meet both signs.
    static constexpr QRect GameLeftScreen{-1500, 200, 1536, 832};

    // The values must be streamed in the order in which game_data() adds its columns. The typed
    // parameters also let the rows write a point as {x, y}, which a bare << could not take.
    static void addGameRow(const char *name, QPoint point, QRect frame, bool maximized,
                           HitArea expected)
    {
        QTest::newRow(name) << point << frame << maximized << expected;
    }
    // Frame edges and corners resize in both modes.
    static void addGameRowBothModes(const QByteArray &name, QPoint point, QRect frame,
                                    HitArea expected)
    {
        // The joined name is a temporary that lives until the end of the statement; newRow() keeps
        // its own copy.
        QTest::newRow((name + ", restored").constData()) << point << frame << false << expected;
        QTest::newRow((name + ", maximized").constData()) << point << frame << true << expected;
    }

private slots:
    // The launcher resizes only at the right and bottom, in bands two points wide: for Launcher, x
    // from 1232 and y from 739. The rest of its inside drags.
    void launcher_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<HitArea>("expected");

        // Halfway down: y = 395.
        QTest::newRow("last column L+W-1") << QPoint(1233, 395) << Launcher << HitArea::Right;
        QTest::newRow("second-last column L+W-2") << QPoint(1232, 395) << Launcher << HitArea::Right;
        QTest::newRow("third-last column L+W-3 drags") << QPoint(1231, 395) << Launcher << HitArea::Caption;
        // A corner is only where both bands overlap: one column to the left gives Bottom, one row
        // up gives Right.
        QTest::newRow("corner (L+W-2, T+H-2)") << QPoint(1232, 739) << Launcher << HitArea::BottomRight;
        QTest::newRow("left of corner, bottom band") << QPoint(1231, 739) << Launcher << HitArea::Bottom;
        QTest::newRow("above corner, right band") << QPoint(1232, 738) << Launcher << HitArea::Right;
        QTest::newRow("last row T+H-1") << QPoint(500, 740) << Launcher << HitArea::Bottom;
        QTest::newRow("third-last row T+H-3 drags") << QPoint(500, 738) << Launcher << HitArea::Caption;
        // There is no band at the left or top, so even the outermost pixel there is caption.
        QTest::newRow("top-left pixel drags") << QPoint(100, 50) << Launcher << HitArea::Caption;
        QTest::newRow("left of the window") << QPoint(99, 395) << Launcher << HitArea::Client;
        QTest::newRow("above the window") << QPoint(500, 49) << Launcher << HitArea::Client;
        // The right and bottom rules have no outer bound.
        QTest::newRow("beyond the right edge") << QPoint(1300, 395) << Launcher << HitArea::Right;
        QTest::newRow("beyond the bottom edge") << QPoint(500, 800) << Launcher << HitArea::Bottom;
        QTest::newRow("beyond both") << QPoint(1300, 800) << Launcher << HitArea::BottomRight;
        // The right band is not cut off at the top either, so lying above the window does not make
        // this point Client.
        QTest::newRow("above, right of the window") << QPoint(1300, 10) << Launcher << HitArea::Right;

        // y halfway down is -555.
        QTest::newRow("negative: last column") << QPoint(-367, -555) << LauncherFarAway << HitArea::Right;
        // -1500 + 1134 = -366 is one past the last column, so the right band begins at -368.
        QTest::newRow("negative: second-last column") << QPoint(-368, -555) << LauncherFarAway << HitArea::Right;
        QTest::newRow("negative: third-last column drags") << QPoint(-369, -555) << LauncherFarAway << HitArea::Caption;
        // -900 + 691 - 2 = -211 is the first row of the bottom band.
        QTest::newRow("negative: corner") << QPoint(-368, -211) << LauncherFarAway << HitArea::BottomRight;
        QTest::newRow("negative: last row") << QPoint(-1000, -210) << LauncherFarAway << HitArea::Bottom;
        QTest::newRow("negative: third-last row drags") << QPoint(-1000, -212) << LauncherFarAway << HitArea::Caption;
        QTest::newRow("negative: top-left pixel drags") << QPoint(-1500, -900) << LauncherFarAway << HitArea::Caption;
        QTest::newRow("negative: left of the window") << QPoint(-1501, -555) << LauncherFarAway << HitArea::Client;
        QTest::newRow("negative: above the window") << QPoint(-1000, -901) << LauncherFarAway << HitArea::Client;
    }

    void launcher()
    {
        QFETCH(QPoint, point);
        QFETCH(QRect, frame);
        QFETCH(HitArea, expected);

        QCOMPARE(launcherHitTest(point, frame), expected);
    }

    void game_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<HitArea>("expected");

        // The game's bands are uneven: three points at the left (192 to 194), two at the right
        // (from 1726) and two at the bottom (from 934). In the top row the corners win over the
        // caption, which is why this point resizes in both modes.
        addGameRowBothModes("top-left corner", {192, 104}, Game, HitArea::TopLeft);
        addGameRowBothModes("top-right corner", {1727, 104}, Game, HitArea::TopRight);
        addGameRowBothModes("second row is the top edge", {500, 105}, Game, HitArea::Top);
        addGameRowBothModes("left edge", {193, 500}, Game, HitArea::Left);
        addGameRowBothModes("right edge", {1726, 500}, Game, HitArea::Right);
        addGameRowBothModes("bottom edge", {500, 934}, Game, HitArea::Bottom);
        addGameRowBothModes("bottom-left corner", {193, 935}, Game, HitArea::BottomLeft);
        addGameRowBothModes("bottom-right corner", {1726, 934}, Game, HitArea::BottomRight);
        addGameRowBothModes("third row is still the top edge", {500, 106}, Game, HitArea::Top);
        addGameRowBothModes("column L+2 is still the left edge", {194, 500}, Game, HitArea::Left);
        // L+W-3 is 192 + 1536 - 3 = 1725. Its mirror image at the left, L+2 in the row above,
        // still resizes.
        addGameRowBothModes("column L+W-3 is inside", {1725, 500}, Game, HitArea::Client);
        addGameRowBothModes("row T+H-3 is inside", {500, 933}, Game, HitArea::Client);
        // Column 191 is outside the window, but the bottom band goes on past the left edge, and
        // there it counts as the corner. At mid height, in the next row, the same column is
        // Client.
        addGameRowBothModes("below the bottom-left, outside", {191, 935}, Game, HitArea::BottomLeft);
        addGameRowBothModes("left of the window", {191, 500}, Game, HitArea::Client);

        // The top row is a caption, never a top edge.
        addGameRow("top row drags, restored", {500, 104}, Game, false, HitArea::Caption);
        // Being maximized takes away only the dragging; the edges and corners above answer the
        // same in both modes.
        addGameRow("top row does nothing, maximized", {500, 104}, Game, true, HitArea::Client);
        addGameRow("title strip drags, restored", {500, 120}, Game, false, HitArea::Caption);
        addGameRow("title strip does nothing, maximized", {500, 120}, Game, true, HitArea::Client);
        addGameRow("last title row T+30 drags", {500, 134}, Game, false, HitArea::Caption);
        addGameRow("row T+31 is below the title", {500, 135}, Game, false, HitArea::Client);
        // 195 is the first column past the left band, so the title strip begins right there.
        addGameRow("title next to the left edge", {195, 110}, Game, false, HitArea::Caption);

        // Negative coordinates compare as numbers.
        addGameRowBothModes("left screen: x = L", {-1500, 500}, GameLeftScreen, HitArea::Left);
        addGameRowBothModes("left screen: x = L+2", {-1498, 500}, GameLeftScreen, HitArea::Left);
        addGameRowBothModes("left screen: x = L+3", {-1497, 500}, GameLeftScreen, HitArea::Client);
        addGameRowBothModes("left screen: x = L-1", {-1501, 500}, GameLeftScreen, HitArea::Client);
        // -1500 + 1536 - 2 = 34 is the first column of the right band.
        addGameRowBothModes("left screen: right edge", {34, 500}, GameLeftScreen, HitArea::Right);
    }

    void game()
    {
        QFETCH(QPoint, point);
        QFETCH(QRect, frame);
        QFETCH(bool, maximized);
        QFETCH(HitArea, expected);

        QCOMPARE(gameHitTest(point, frame, maximized), expected);
    }

    // Above a device pixel ratio of 1 the pointer reports positions between
    // whole points (device pixel / ratio, the screen at the origin here). Each
    // device pixel must count for the point that covers it, so that every area
    // keeps exactly its points' device pixels on any screen.
    void devicePixels_data()
    {
        QTest::addColumn<QPoint>("devicePixel");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<bool>("game");
        QTest::addColumn<HitArea>("expected");

        // The launcher: the right band starts at point 1232, the bottom band at 739.
        QTest::newRow("2x launcher: 2nd device pixel of the third-last column drags")
            << QPoint(2463, 790) << 2.0 << Launcher << false << HitArea::Caption;
        // 2464 / 2 is exactly 1232. The pixel before it, 2463, gives 1231.5 and must count as
        // 1231; rounding to nearest would make it 1232 and start the band one device pixel early.
        QTest::newRow("2x launcher: 1st device pixel of the second-last column resizes")
            << QPoint(2464, 790) << 2.0 << Launcher << false << HitArea::Right;
        // 1477 / 2 = 738.5 belongs to row 738, the last one above the bottom band.
        QTest::newRow("2x launcher: 2nd device pixel of the third-last row drags")
            << QPoint(1000, 1477) << 2.0 << Launcher << false << HitArea::Caption;
        // 2467 / 2 = 1233.5 and 1481 / 2 = 740.5 belong to the last column, 1233, and the last
        // row, 740.
        QTest::newRow("2x launcher: last device pixel resizes both ways")
            << QPoint(2467, 1481) << 2.0 << Launcher << false << HitArea::BottomRight;
        // 199 / 2 = 99.5 belongs to point 99, outside; rounded up, it would be the window's first
        // column and drag.
        QTest::newRow("2x launcher: device pixel just left of the window")
            << QPoint(199, 790) << 2.0 << Launcher << false << HitArea::Client;
        QTest::newRow("2x launcher: its first device pixel drags")
            << QPoint(200, 100) << 2.0 << Launcher << false << HitArea::Caption;
        // Left of and above the origin: point -369 is the third-last column,
        // -1500 the first; halves there are not rounded toward zero either.
        QTest::newRow("2x launcher left of the origin: 2nd device pixel of the third-last column drags")
            << QPoint(-737, -1110) << 2.0 << LauncherFarAway << false << HitArea::Caption;
        // -3001 / 2 = -1500.5 must go down to -1501. Dropping the fraction would give -1500, the
        // first column, which drags.
        QTest::newRow("2x launcher left of the origin: device pixel just left of the window")
            << QPoint(-3001, -1110) << 2.0 << LauncherFarAway << false << HitArea::Client;
        // The same for rows: -1801 / 2 = -900.5 goes down to -901, one above the window.
        QTest::newRow("2x launcher above the origin: device pixel just above the window")
            << QPoint(-2000, -1801) << 2.0 << LauncherFarAway << false << HitArea::Client;

        // The game window at 1.5: device pixel 292 is point 194.67, the left
        // band's last; 202 is 134.67, the title strip's last row.
        QTest::newRow("1.5x game: last device pixel of the left band resizes")
            << QPoint(292, 750) << 1.5 << Game << true << HitArea::Left;
        // 293 / 1.5 = 195.33 belongs to point 195, the first past the left band.
        QTest::newRow("1.5x game: first device pixel after the left band")
            << QPoint(293, 750) << 1.5 << Game << true << HitArea::Client;
        QTest::newRow("1.5x game: last device row of the title strip drags")
            << QPoint(1200, 202) << 1.5 << Game << true << HitArea::Caption;
        // 203 / 1.5 = 135.33 belongs to row 135, which is T+31.
        QTest::newRow("1.5x game: first device row under the title strip")
            << QPoint(1200, 203) << 1.5 << Game << true << HitArea::Client;
        // The window's first device column is 192 * 1.5 = 288.
        QTest::newRow("1.5x game: device pixel just left of the window")
            << QPoint(287, 750) << 1.5 << Game << true << HitArea::Client;
    }

    void devicePixels()
    {
        QFETCH(QPoint, devicePixel);
        QFETCH(qreal, ratio);
        QFETCH(QRect, frame);
        QFETCH(bool, game);
        QFETCH(HitArea, expected);

        // The division is done on a QPointF to keep the fraction. Dividing the QPoint itself would
        // round to the nearest point before hitPoint() saw the value.
        const QPoint point = hitPoint(QPointF(devicePixel) / ratio);
        // The game window counts as restored here; maximized, the title strip row would give
        // Client instead of Caption.
        QCOMPARE(game ? gameHitTest(point, frame, false) : launcherHitTest(point, frame), expected);
    }

    void edgesAndCursor_data()
    {
        QTest::addColumn<HitArea>("area");
        QTest::addColumn<Qt::Edges>("edges");
        QTest::addColumn<Qt::CursorShape>("cursor");

        // The values need the column's exact type, hence Qt::Edges() around a single edge; two
        // edges joined with | are Qt::Edges already. Client and Caption resize nothing, so they
        // have no edges and keep the arrow.
        QTest::newRow("client") << HitArea::Client << Qt::Edges() << Qt::ArrowCursor;
        QTest::newRow("caption") << HitArea::Caption << Qt::Edges() << Qt::ArrowCursor;
        QTest::newRow("left") << HitArea::Left << Qt::Edges(Qt::LeftEdge) << Qt::SizeHorCursor;
        QTest::newRow("right") << HitArea::Right << Qt::Edges(Qt::RightEdge) << Qt::SizeHorCursor;
        QTest::newRow("top") << HitArea::Top << Qt::Edges(Qt::TopEdge) << Qt::SizeVerCursor;
        QTest::newRow("bottom") << HitArea::Bottom << Qt::Edges(Qt::BottomEdge) << Qt::SizeVerCursor;
        // SizeFDiagCursor runs from top left to bottom right, so these two opposite corners share
        // it; the other two share SizeBDiagCursor.
        QTest::newRow("top-left") << HitArea::TopLeft << (Qt::TopEdge | Qt::LeftEdge)
                                  << Qt::SizeFDiagCursor;
        QTest::newRow("bottom-right") << HitArea::BottomRight << (Qt::BottomEdge | Qt::RightEdge)
                                      << Qt::SizeFDiagCursor;
        QTest::newRow("top-right") << HitArea::TopRight << (Qt::TopEdge | Qt::RightEdge)
                                   << Qt::SizeBDiagCursor;
        QTest::newRow("bottom-left") << HitArea::BottomLeft << (Qt::BottomEdge | Qt::LeftEdge)
                                     << Qt::SizeBDiagCursor;
    }

    void edgesAndCursor()
    {
        QFETCH(HitArea, area);
        QFETCH(Qt::Edges, edges);
        QFETCH(Qt::CursorShape, cursor);

        QCOMPARE(edgesFor(area), edges);
        QCOMPARE(cursorFor(area), cursor);
    }
};

QTEST_APPLESS_MAIN(TestHitTest)
#include "tst_hittest.moc"
