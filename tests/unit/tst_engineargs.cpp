#include "core/engineargs.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString Marker = u"--webEngineArgs"_s;
const QString Timers = u"--disable-background-timer-throttling"_s;
const QString Renderer = u"--disable-renderer-backgrounding"_s;
const QString Occluded = u"--disable-backgrounding-occluded-windows"_s;
} // namespace

class TestEngineArgs : public QObject
{
    Q_OBJECT

private slots:
    void arguments_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no marker: marker and switches appended")
            << QStringList{u"quelvard"_s}
            << QStringList{u"quelvard"_s, Marker, Timers, Renderer, Occluded};
        QTest::newRow("no marker: Qt arguments kept in front")
            << QStringList{u"quelvard"_s, u"-platform"_s, u"offscreen"_s}
            << QStringList{u"quelvard"_s, u"-platform"_s, u"offscreen"_s, Marker, Timers,
                           Renderer, Occluded};
        QTest::newRow("marker with other engine switches kept")
            << QStringList{u"quelvard"_s, Marker, u"--enable-logging"_s}
            << QStringList{u"quelvard"_s, Marker, u"--enable-logging"_s, Timers, Renderer,
                           Occluded};
        QTest::newRow("one switch already there, not repeated")
            << QStringList{u"quelvard"_s, Marker, Renderer}
            << QStringList{u"quelvard"_s, Marker, Renderer, Timers, Occluded};
        QTest::newRow("all switches already there, unchanged")
            << QStringList{u"quelvard"_s, Marker, Occluded, Timers, Renderer}
            << QStringList{u"quelvard"_s, Marker, Occluded, Timers, Renderer};
        // Only what follows the marker reaches the engine.
        QTest::newRow("switch before the marker does not count")
            << QStringList{u"quelvard"_s, Timers, Marker}
            << QStringList{u"quelvard"_s, Timers, Marker, Timers, Renderer, Occluded};
        QTest::newRow("empty argument list")
            << QStringList{} << QStringList{Marker, Timers, Renderer, Occluded};
    }

    void arguments()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);

        QCOMPARE(engineArguments(input), expected);
    }
};

QTEST_APPLESS_MAIN(TestEngineArgs)
#include "tst_engineargs.moc"
