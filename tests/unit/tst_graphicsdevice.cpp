/*
 * Checks which names in a device folder make hasGraphicsDeviceNode() report a graphics device,
 * using a temporary folder filled anew for each row.
 */
#include "platform/graphicsdevice_linux.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestGraphicsDevice : public QObject
{
    Q_OBJECT

private slots:
    void device_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<bool>("expected");

        QTest::newRow("render node") << QStringList{u"dri/renderD128"_s} << true;
        QTest::newRow("card node without a render node") << QStringList{u"dri/card0"_s} << true;
        QTest::newRow("NVIDIA device") << QStringList{u"nvidiactl"_s, u"nvidia0"_s} << true;
        // The control node alone is not enough; the row above differs only by nvidia0 and passes.
        QTest::newRow("NVIDIA driver without a device") << QStringList{u"nvidiactl"_s} << false;
        QTest::newRow("empty dri folder") << QStringList{u"dri/"_s} << false;
        QTest::newRow("other devices only") << QStringList{u"null"_s, u"tty0"_s, u"fb0"_s} << false;
        QTest::newRow("nothing") << QStringList{} << false;
    }

    void device()
    {
        QFETCH(QStringList, nodes);
        QFETCH(bool, expected);

        QTemporaryDir devices;
        QVERIFY(devices.isValid());
        for (const QString &node : nodes) {
            const QString path = devices.filePath(node);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            // A name ending in a slash stands for an empty folder: path() of it is the folder
            // itself, so mkpath() has already made it. Other names become empty plain files.
            if (!node.endsWith(u'/')) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        QCOMPARE(hasGraphicsDeviceNode(devices.path()), expected);
    }
};

QTEST_APPLESS_MAIN(TestGraphicsDevice)
#include "tst_graphicsdevice.moc"
