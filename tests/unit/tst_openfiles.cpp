// Whether the process holds a file open: what the end of a run waits on
// before it lets the profile's storage go.

#include "platform/openfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestOpenFiles : public QObject
{
    Q_OBJECT

private slots:
    void openFileIsSeen_data()
    {
        QTest::addColumn<QString>("held");  // file held open, none if empty
        QTest::addColumn<QString>("asked"); // path asked about, relative to the folder
        QTest::addColumn<bool>("open");

        QTest::newRow("held open") << u"Cookies"_s << u"Cookies"_s << true;
        QTest::newRow("asked by a path with dots") << u"Cookies"_s << u"sub/../Cookies"_s << true;
        QTest::newRow("nothing held") << QString() << u"Cookies"_s << false;
        QTest::newRow("another file of the folder held") << u"History"_s << u"Cookies"_s << false;
        QTest::newRow("a longer name held") << u"Cookies-journal"_s << u"Cookies"_s << false;
        QTest::newRow("a shorter name held") << u"Cookies"_s << u"Cookies-journal"_s << false;
    }

    void openFileIsSeen()
    {
        QFETCH(QString, held);
        QFETCH(QString, asked);
        QFETCH(bool, open);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(u"sub"_s));
        for (const QString &name : {u"Cookies"_s, u"Cookies-journal"_s, u"History"_s}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        std::unique_ptr<QFile> holder;
        if (!held.isEmpty()) {
            holder = std::make_unique<QFile>(dir.filePath(held));
            QVERIFY(holder->open(QIODevice::ReadWrite));
        }

        QCOMPARE(isOpenInThisProcess(QFileInfo(dir.filePath(asked)).filesystemFilePath()), std::optional<bool>(open));
        // Once let go, never open.
        holder.reset();
        QCOMPARE(isOpenInThisProcess(QFileInfo(dir.filePath(asked)).filesystemFilePath()), std::optional<bool>(false));
    }
};

QTEST_GUILESS_MAIN(TestOpenFiles)
#include "tst_openfiles.moc"
