/*
 * Checks how the program's argument list is completed with switches for the web engine.
 * engineArguments gets the arguments, a flag for software painting and the client's own switches.
 * The given arguments stay in front unchanged, the marker is added if it is missing, and the
 * switches not yet behind it follow in a fixed order. Each row holds the three inputs and the full
 * expected list, so an argument that is lost, doubled or moved makes it fail.
 */
#include "core/engineargs.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The constants stand in the order in which they are appended: the marker, the throttling
// switches, then the two for software painting.
const QString Marker = u"--webEngineArgs"_s;
const QString Timers = u"--disable-background-timer-throttling"_s;
const QString Renderer = u"--disable-renderer-backgrounding"_s;
const QString Occluded = u"--disable-backgrounding-occluded-windows"_s;
const QString Compositing = u"--disable-gpu-compositing"_s;
const QString Canvas = u"--disable-accelerated-2d-canvas"_s;
} // namespace

class TestEngineArgs : public QObject
{
    Q_OBJECT

private slots:
    void arguments_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<bool>("softwarePainting");
        QTest::addColumn<QStringList>("clientSwitches");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no marker: marker and switches appended")
            << QStringList{u"quelvard"_s} << false << QStringList{}
            << QStringList{u"quelvard"_s, Marker, Timers, Renderer, Occluded};
        QTest::newRow("no marker: Qt arguments kept in front")
            << QStringList{u"quelvard"_s, u"-platform"_s, u"offscreen"_s} << false << QStringList{}
            << QStringList{u"quelvard"_s, u"-platform"_s, u"offscreen"_s, Marker, Timers,
                           Renderer, Occluded};
        QTest::newRow("marker with other engine switches kept")
            << QStringList{u"quelvard"_s, Marker, u"--enable-logging"_s} << false << QStringList{}
            << QStringList{u"quelvard"_s, Marker, u"--enable-logging"_s, Timers, Renderer,
                           Occluded};
        // Renderer stays where the player put it, and only Timers and Occluded are appended, still
        // in their usual order.
        QTest::newRow("one switch already there, not repeated")
            << QStringList{u"quelvard"_s, Marker, Renderer} << false << QStringList{}
            << QStringList{u"quelvard"_s, Marker, Renderer, Timers, Occluded};
        // An order other than the usual one is left alone, as presence behind the marker is what
        // counts.
        QTest::newRow("all switches already there, unchanged")
            << QStringList{u"quelvard"_s, Marker, Occluded, Timers, Renderer} << false << QStringList{}
            << QStringList{u"quelvard"_s, Marker, Occluded, Timers, Renderer};
        // Only what follows the marker reaches the engine.
        QTest::newRow("switch before the marker does not count")
            << QStringList{u"quelvard"_s, Timers, Marker} << false << QStringList{}
            << QStringList{u"quelvard"_s, Timers, Marker, Timers, Renderer, Occluded};
        // No program name is made up: the marker becomes the first entry.
        QTest::newRow("empty argument list")
            << QStringList{} << false << QStringList{} << QStringList{Marker, Timers, Renderer, Occluded};
        QTest::newRow("software painting: its switches after the throttling ones")
            << QStringList{u"quelvard"_s} << true << QStringList{}
            << QStringList{u"quelvard"_s, Marker, Timers, Renderer, Occluded, Compositing, Canvas};
        QTest::newRow("software painting: a switch already there, not repeated")
            << QStringList{u"quelvard"_s, Marker, Canvas} << true << QStringList{}
            << QStringList{u"quelvard"_s, Marker, Canvas, Timers, Renderer, Occluded, Compositing};
        // Compositing stands twice in the result: the copy before the marker stays untouched, and
        // a second one is added behind it.
        QTest::newRow("software painting: a switch before the marker does not count")
            << QStringList{u"quelvard"_s, Compositing, Marker} << true << QStringList{}
            << QStringList{u"quelvard"_s, Compositing, Marker, Timers, Renderer, Occluded, Compositing,
                           Canvas};
        const QString lang = u"--lang=zh-CN"_s;
        QTest::newRow("client switches after the others")
            << QStringList{u"quelvard"_s} << false << QStringList{lang, u"--log-level=3"_s}
            << QStringList{u"quelvard"_s, Marker, Timers, Renderer, Occluded, lang, u"--log-level=3"_s};
        // Switches with a value are matched by the name before the equals sign. As whole strings
        // --lang=en-US and --lang=zh-CN differ, and both would end up behind the marker.
        QTest::newRow("a value given by the player wins")
            << QStringList{u"quelvard"_s, Marker, u"--lang=en-US"_s} << false << QStringList{lang}
            << QStringList{u"quelvard"_s, Marker, u"--lang=en-US"_s, Timers, Renderer, Occluded};
        // Both values are in the result, one on each side of the marker.
        QTest::newRow("a value before the marker does not count")
            << QStringList{u"quelvard"_s, u"--lang=en-US"_s, Marker} << false << QStringList{lang}
            << QStringList{u"quelvard"_s, u"--lang=en-US"_s, Marker, Timers, Renderer, Occluded, lang};
    }

    void arguments()
    {
        QFETCH(QStringList, input);
        QFETCH(bool, softwarePainting);
        QFETCH(QStringList, clientSwitches);
        QFETCH(QStringList, expected);

        QCOMPARE(engineArguments(input, softwarePainting, clientSwitches), expected);
    }
};

QTEST_APPLESS_MAIN(TestEngineArgs)
#include "tst_engineargs.moc"
