/*
 * Checks where pop-up windows are put, as frames that include border, title and address strip.
 * popupFrame() sizes a frame from the request, centres it in the work area and steps it down and
 * right past pop-ups already open; keptInside() brings an existing frame back into the work area
 * by moving or cutting it. Tables pin exact rectangles, and one test opens eight pop-ups in a row,
 * feeding each result back as an open window.
 */
#include "core/popupplacement.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An openbox frame (1, 20, 1, 5) with the window's 24 px address strip.
constexpr QMargins Chrome(1, 44, 1, 5);

// Work areas, meaning the screen less its bars. The expected rectangles below are worked out from
// these numbers, so a change here changes them too.
const QRect BottomTaskbar(0, 0, 1600, 860);
// 1600 x 900 with a 24 px tray strip along the top.
const QRect TopTray(0, 24, 1600, 876);
const QRect LeftTaskbar(60, 0, 1860, 1080);
// Reaches from x -1280 to 0 and from y -300 to 684, so a placement that forgets to add the area's
// origin, or takes negative positions for outside, fails on it.
const QRect LeftUpperScreen(-1280, -300, 1280, 984);
const QRect SmallLaptop(0, 24, 1366, 704);

} // namespace

class TestPopupPlacement : public QObject
{
    Q_OBJECT

private slots:
    void popupFrame_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QRect>("requested");
        QTest::addColumn<QList<QRect>>("open");
        QTest::addColumn<QRect>("expected");

        const QRect none;
        const QRect linkFrame(287, 77, 1026, 769); // a link button's window under the tray
        // The default frame is 1026 x 769, that is 1024 x 720 plus the chrome. Centred: (1600 -
        // 1026) / 2 = 287 and (860 - 769) / 2 = 45, rounded down.
        QTest::newRow("no size asked, taskbar at the bottom: default, centred")
            << BottomTaskbar << none << QList<QRect>() << QRect(287, 45, 1026, 769);
        QTest::newRow("no size asked, tray strip at the top")
            << TopTray << none << QList<QRect>() << linkFrame;
        QTest::newRow("no size asked, taskbar at the left")
            << LeftTaskbar << none << QList<QRect>() << QRect(477, 155, 1026, 769);
        QTest::newRow("opener on a second screen left of and above the first")
            << LeftUpperScreen << none << QList<QRect>() << QRect(-1153, -193, 1026, 769);
        // The request is the size of the content; the chrome adds 1 + 1 across and 44 + 5 down, so
        // 500 x 400 becomes 502 x 449.
        QTest::newRow("a size asked for, with the frame around it")
            << BottomTaskbar << QRect(0, 0, 500, 400) << QList<QRect>() << QRect(549, 205, 502, 449);
        QTest::newRow("a position outside the work area is not used")
            << BottomTaskbar << QRect(-3000, 5000, 500, 400) << QList<QRect>()
            << QRect(549, 205, 502, 449);
        QTest::newRow("a position inside is not used either: centred")
            << BottomTaskbar << QRect(10, 10, 500, 400) << QList<QRect>() << QRect(549, 205, 502, 449);
        QTest::newRow("larger than the work area: the work area")
            << SmallLaptop << QRect(0, 0, 3000, 2000) << QList<QRect>() << SmallLaptop;
        // Each direction is limited on its own: the width is cut to 1600 while the height stays
        // 449 and is still centred.
        QTest::newRow("wider only: as wide as the work area")
            << BottomTaskbar << QRect(0, 0, 2000, 400) << QList<QRect>() << QRect(0, 205, 1600, 449);
        // The smallest frame, 322 x 289, is 320 x 240 of content plus the chrome.
        QTest::newRow("smaller than the minimum: raised to it")
            << BottomTaskbar << QRect(0, 0, 100, 50) << QList<QRect>() << QRect(639, 285, 322, 289);
        QTest::newRow("work area smaller than the default size")
            << QRect(0, 0, 800, 560) << none << QList<QRect>() << QRect(0, 0, 800, 560);
        QTest::newRow("second pop-up: a step down and right")
            << TopTray << none << QList<QRect>{linkFrame} << QRect(319, 109, 1026, 769);
        // The work area ends at y 900, so from 141 only 759 of the 769 px remain. The frame is cut
        // rather than moved up, which keeps the step even.
        QTest::newRow("third pop-up: cut at the bottom edge")
            << TopTray << none << QList<QRect>{linkFrame, QRect(319, 109, 1026, 769)}
            << QRect(351, 141, 1026, 759);
        QTest::newRow("the first was closed: its place is free again")
            << TopTray << none << QList<QRect>{QRect(319, 109, 1026, 769)} << linkFrame;
        // The open frame is 4 px right of and 6 px below the centred place, close enough to cover
        // it. In the next row 16 px, half the step of 32, no longer counts as taken.
        QTest::newRow("a window a few pixels off the centre still takes it")
            << TopTray << none << QList<QRect>{QRect(291, 83, 1018, 760)} << QRect(319, 109, 1026, 769);
        QTest::newRow("a window half a step off leaves the centre free")
            << TopTray << none << QList<QRect>{QRect(303, 77, 1026, 769)} << linkFrame;
        QTest::newRow("pop-ups elsewhere do not move it")
            << TopTray << none << QList<QRect>{QRect(0, 24, 400, 300)} << linkFrame;
        // One step in from the corner leaves 1366 - 32 = 1334 across and 704 - 32 = 672 down.
        QTest::newRow("work area filled: the second is cut to make room")
            << SmallLaptop << QRect(0, 0, 3000, 2000) << QList<QRect>{SmallLaptop}
            << QRect(32, 56, 1334, 672);
        QTest::newRow("second pop-up on the screen at a negative position")
            << LeftUpperScreen << none << QList<QRect>{QRect(-1153, -193, 1026, 769)}
            << QRect(-1121, -161, 1026, 769);
    }

    void popupFrame()
    {
        QFETCH(QRect, workArea);
        QFETCH(QRect, requested);
        QFETCH(QList<QRect>, open);
        QFETCH(QRect, expected);

        // The leading :: is needed because the slot of the same name hides the free function
        // inside this class.
        QCOMPARE(::popupFrame(workArea, requested, Chrome, open), expected);
    }

    // Pop-ups opened one after another while the others stay open.
    void cascadeStaysInsideAndApart_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QRect>("requested");

        QTest::newRow("taskbar at the bottom") << BottomTaskbar << QRect();
        QTest::newRow("tray strip at the top") << TopTray << QRect();
        QTest::newRow("taskbar at the left") << LeftTaskbar << QRect();
        QTest::newRow("second screen at a negative position") << LeftUpperScreen << QRect();
        QTest::newRow("each as large as the work area") << SmallLaptop << QRect(0, 0, 4000, 4000);
        QTest::newRow("small pages asked far outside") << TopTray << QRect(-5000, -5000, 400, 300);
        QTest::newRow("800 x 600 screen") << QRect(0, 0, 800, 600) << QRect();
    }

    void cascadeStaysInsideAndApart()
    {
        QFETCH(QRect, workArea);
        QFETCH(QRect, requested);

        QList<QRect> open;
        // Eight fit in each work area with the smallest frame to spare. On 800 x 600 the first
        // fills the area, and an eleventh would start at y 320 and end at 609, so the checks below
        // could not all hold.
        for (int n = 0; n < 8; ++n) {
            const QRect frame = ::popupFrame(workArea, requested, Chrome, open);
            QVERIFY2(workArea.contains(frame),
                     qPrintable(u"pop-up %1 at %2,%3 %4x%5"_s.arg(n + 1).arg(frame.x()).arg(frame.y())
                                    .arg(frame.width()).arg(frame.height())));
            // The smaller of the two bounds applies, since a work area below the smallest frame
            // could not hold it.
            QVERIFY(frame.width() >= qMin(322, workArea.width()));
            QVERIFY(frame.height() >= qMin(289, workArea.height()));
            for (const QRect &other : std::as_const(open))
                QVERIFY2(frame.topLeft() != other.topLeft(), qPrintable(u"pop-up %1"_s.arg(n + 1)));
            // Beyond not sharing a corner, each pop-up lies exactly one step from the one opened
            // just before it, which relies on open being in opening order.
            if (!open.isEmpty())
                QCOMPARE(frame.topLeft() - open.last().topLeft(),
                         QPoint(PopupCascadeStep, PopupCascadeStep));
            open.append(frame);
        }
    }

    // The smallest size selects the mode. Without one, a frame keeps its size where it fits and is
    // moved; with one, it keeps its place and is cut, and is moved only when less than that size
    // would remain.
    void keptInside_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QSize>("smallest");
        QTest::addColumn<QRect>("expected");

        const QSize moved; // no smallest size: moved rather than cut
        const QSize smallest(322, 289);

        QTest::newRow("inside: left alone")
            << QRect(100, 100, 500, 400) << TopTray << moved << QRect(100, 100, 500, 400);
        QTest::newRow("under the tray strip: moved down")
            << QRect(100, 0, 500, 400) << TopTray << moved << QRect(100, 24, 500, 400);
        // Moved until the far edges touch: 1600 - 500 = 1100 across and 900 - 400 = 500 down.
        QTest::newRow("past the right and bottom edges: moved back")
            << QRect(1500, 800, 500, 400) << TopTray << moved << QRect(1100, 500, 500, 400);
        QTest::newRow("left of a taskbar on the left: moved right")
            << QRect(0, 100, 500, 400) << LeftTaskbar << moved << QRect(60, 100, 500, 400);
        QTest::newRow("larger than the work area: the work area")
            << QRect(-50, -50, 3000, 2000) << SmallLaptop << moved << SmallLaptop;
        // Only the height is too large, so only y and height change; x stays at 300.
        QTest::newRow("higher only: as high, kept where it was across")
            << QRect(300, 100, 500, 2000) << SmallLaptop << moved << QRect(300, 24, 500, 704);
        QTest::newRow("on the screen at a negative position, past its right edge")
            << QRect(-400, -250, 500, 400) << LeftUpperScreen << moved << QRect(-500, -250, 500, 400);
        // From y 109 to the bottom edge at 900 leaves 791, so the height of 900 is cut and the
        // corner stays.
        QTest::newRow("cut: grown past the bottom, kept in place and cut at the edge")
            << QRect(319, 109, 1026, 900) << TopTray << smallest << QRect(319, 109, 1026, 791);
        QTest::newRow("cut: larger than the work area, kept in place and cut")
            << QRect(32, 56, 3000, 3000) << SmallLaptop << smallest << QRect(32, 56, 1334, 672);
        // From (1400, 800) only 200 x 100 is left, below the smallest size. The frame shrinks to
        // 322 x 289 and moves back to 1600 - 322 = 1278 and 900 - 289 = 611.
        QTest::newRow("cut: too little room for the smallest size, moved just enough")
            << QRect(1400, 800, 500, 400) << TopTray << smallest << QRect(1278, 611, 322, 289);
        // Cutting applies to the right and bottom edges only; past the left and top the frame is
        // moved and keeps its full size.
        QTest::newRow("cut: above and left of the work area, moved in")
            << QRect(-1400, -400, 500, 400) << LeftUpperScreen << smallest << QRect(-1280, -300, 500, 400);
        QTest::newRow("cut: inside, left alone")
            << QRect(100, 100, 500, 400) << TopTray << smallest << QRect(100, 100, 500, 400);
    }

    void keptInside()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, workArea);
        QFETCH(QSize, smallest);
        QFETCH(QRect, expected);

        QCOMPARE(::keptInside(frame, workArea, smallest), expected);
    }
};

QTEST_APPLESS_MAIN(TestPopupPlacement)
#include "tst_popupplacement.moc"
