/*
 * Takes a snapshot of a cache folder's entry files, changes the folder, and checks when the
 * snapshot reports those entries as gone. Each test builds a small cache of dummy files in its own
 * temporary folder, so no engine runs. The snapshot must be taken before a file is touched,
 * because the verdict compares the folder with the state it recorded.
 */
#include "core/cacheentryfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// WriteOnly truncates, so writing to an existing name replaces its content. The file is closed,
// and so flushed, when `file` leaves scope.
bool writeFile(const QString &path, const QByteArray &content = "entry")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A cache folder as the engine leaves it: the index, its folder, entries.
bool makeCache(const QString &folder)
{
    // mkpath comes first because it creates the folder and index-dir together; the chain stops at
    // the first step that fails.
    return QDir().mkpath(folder + u"/index-dir"_s) && writeFile(folder + u"/index"_s)
            && writeFile(folder + u"/index-dir/the-real-index"_s)
            && writeFile(folder + u"/0a1b2c3d4e5f6071_0"_s) && writeFile(folder + u"/0a1b2c3d4e5f6071_s"_s)
            && writeFile(folder + u"/8899aabbccddeeff_0"_s);
}

} // namespace

class TestCacheEntryFiles : public QObject
{
    Q_OBJECT

private slots:
    void entryFolderIsUnderTheCachePath()
    {
        QCOMPARE(CacheEntryFiles::entryFolder(u"/home/p/.cache/quelvard/QtWebEngine/default"_s),
                 u"/home/p/.cache/quelvard/QtWebEngine/default/Cache/Cache_Data"_s);
    }

    void snapshotHoldsEntriesOnly()
    {
        QTemporaryDir dir;
        QVERIFY(makeCache(dir.path()));
        // Of the five files makeCache writes, the two index files are left out, which leaves
        // three.
        QCOMPARE(CacheEntryFiles::snapshot(dir.path()).size(), 3);
        QCOMPARE(CacheEntryFiles::snapshot(dir.filePath(u"missing"_s)).size(), 0);
    }

    void gone_data()
    {
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<QStringList>("rewritten");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<bool>("gone");

        const QStringList all{u"0a1b2c3d4e5f6071_0"_s, u"0a1b2c3d4e5f6071_s"_s, u"8899aabbccddeeff_0"_s};
        const QStringList none;
        QTest::newRow("every entry deleted, index kept") << all << none << none << true;
        QTest::newRow("nothing deleted yet") << none << none << none << false;
        // 8899aabbccddeeff_0 stays, and one surviving entry is enough to keep the verdict false.
        QTest::newRow("one entry left")
            << QStringList{u"0a1b2c3d4e5f6071_0"_s, u"0a1b2c3d4e5f6071_s"_s} << none << none << false;
        QTest::newRow("new entries written meanwhile do not count")
            << all << none << QStringList{u"1111222233334444_0"_s} << true;
        // The name exists again but with a later modification time, so a check by name alone would
        // fail this row.
        QTest::newRow("an entry written again under its old name")
            << all << QStringList{u"8899aabbccddeeff_0"_s} << none << true;
    }

    void gone()
    {
        QFETCH(QStringList, deleted);
        QFETCH(QStringList, rewritten);
        QFETCH(QStringList, added);
        QFETCH(bool, gone);

        QTemporaryDir dir;
        QVERIFY(makeCache(dir.path()));
        const CacheEntryFiles before = CacheEntryFiles::snapshot(dir.path());
        // Without this, a verdict that is true from the start would pass the rows expecting true.
        QVERIFY(!before.goneFrom(dir.path()));

        for (const QString &name : deleted)
            QVERIFY(QFile::remove(dir.filePath(name)));
        // Runs after the deletions; the other way round, a rewritten entry would be removed again.
        for (const QString &name : rewritten + added) {
            const QString path = dir.filePath(name);
            QVERIFY(writeFile(path, "new"));
            // The engine writes it again after the clear began, not in the
            // same millisecond.
            QFile file(path);
            // setFileTime needs an open file, and ReadWrite opens it without truncating the
            // content just written.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFile::FileModificationTime));
        }
        QCOMPARE(before.goneFrom(dir.path()), gone);
        // The index is no entry: the verdict stays the same without it, so
        // neither its staying nor its going decides that the clear is done.
        QVERIFY(QFile::remove(dir.filePath(u"index"_s)));
        QCOMPARE(before.goneFrom(dir.path()), gone);
    }

    void aFolderThatWentCountsAsCleared()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"Cache/Cache_Data"_s);
        QVERIFY(makeCache(folder));
        const CacheEntryFiles before = CacheEntryFiles::snapshot(folder);
        // Removes Cache_Data itself, index included, so goneFrom is asked about a path that no
        // longer exists.
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(before.goneFrom(folder));
    }
};

QTEST_GUILESS_MAIN(TestCacheEntryFiles)
#include "tst_cacheentryfiles.moc"
