// The X11 window manager's move-resize directions the drags ask for.

#include "platform/windowdrag_linux.h"

#include <QTest>

// The mapping is a plain function from hit area to number, so the test needs neither a window nor
// an application object.
class TestWindowDrag : public QObject
{
    Q_OBJECT

private slots:
    void moveResizeDirections_data()
    {
        QTest::addColumn<HitArea>("area");
        QTest::addColumn<int>("direction");
        // The window manager's numbering: clockwise from the top-left corner.
        QTest::newRow("top-left") << HitArea::TopLeft << 0;
        QTest::newRow("top") << HitArea::Top << 1;
        QTest::newRow("top-right") << HitArea::TopRight << 2;
        QTest::newRow("right") << HitArea::Right << 3;
        QTest::newRow("bottom-right") << HitArea::BottomRight << 4;
        QTest::newRow("bottom") << HitArea::Bottom << 5;
        QTest::newRow("bottom-left") << HitArea::BottomLeft << 6;
        QTest::newRow("left") << HitArea::Left << 7;
        // Moving takes the number after the eight resize directions, 0 to 7, so it shares the
        // table with them.
        QTest::newRow("caption moves") << HitArea::Caption << 8;
        // Real directions start at 0, so -1 cannot be mistaken for one; the caller can tell that
        // no drag should begin.
        QTest::newRow("client asks for nothing") << HitArea::Client << -1;
    }

    void moveResizeDirections()
    {
        QFETCH(HitArea, area);
        QFETCH(int, direction);
        QCOMPARE(moveResizeDirection(area), direction);
    }
};

QTEST_APPLESS_MAIN(TestWindowDrag)
#include "tst_windowdrag.moc"
