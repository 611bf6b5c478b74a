/*
 * Checks how the name suggested for a download becomes the name of a file in a folder. cleaned
 * reduces it to one path part of limited length, unique adds a number while the caller's predicate
 * reports the name as taken, and isTakenIn answers that question for a real folder. The first two
 * are tested on strings alone; takenInFolder builds a temporary folder. Lengths are counted in
 * UTF-8 bytes with room left for PartialSuffix, so the longest result here has 246 bytes.
 */
#include "core/downloadname.h"
#include "downloadnamerows.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDownloadName : public QObject
{
    Q_OBJECT

private slots:
    void cleaned_data()
    {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("expected");

        // These three units show that a cut counts bytes but falls between whole letters, not
        // inside a code point, a surrogate pair or a letter with its accent.
        const QString cjk = u"补"_s;       // 3 bytes of UTF-8
        const QString emoji = u"🎮"_s;     // 4 bytes, a surrogate pair
        const QString accented = u"e\u0301"_s; // one letter, 3 bytes

        QTest::newRow("ordinary name kept as is") << u"quelvard-patch.bin"_s << u"quelvard-patch.bin"_s;
        QTest::newRow("blanks and CJK inside kept") << u"补丁 说明 v2.txt"_s << u"补丁 说明 v2.txt"_s;
        QTest::newRow("two dots inside a name kept") << u"version..2.tar.gz"_s << u"version..2.tar.gz"_s;
        QTest::newRow("emoji kept") << u"🎮 save.png"_s << u"🎮 save.png"_s;
        for (const DownloadNameRow &row : downloadNameRows())
            QTest::newRow(row.name) << row.sent << row.saved;
        QTest::newRow("absolute path") << u"/etc/cron.d/job"_s << u"job"_s;
        QTest::newRow("Windows-style traversal") << u"..\\..\\Windows\\System32\\evil.dll"_s << u"evil.dll"_s;
        QTest::newRow("Windows drive path") << u"C:\\Users\\p\\Desktop\\run.bat"_s << u"run.bat"_s;
        QTest::newRow("mixed slashes") << u"a/b\\c.txt"_s << u"c.txt"_s;
        QTest::newRow("trailing slash: the last part with a name") << u"reports/2024/"_s << u"2024"_s;
        QTest::newRow("leading dots") << u"...hidden"_s << u"hidden"_s;
        QTest::newRow("trailing dots and blanks") << u"report.pdf. . "_s << u"report.pdf"_s;
        QTest::newRow("leading and trailing blanks") << u"  report.pdf  "_s << u"report.pdf"_s;
        QTest::newRow("ideographic blanks trimmed") << u"\u3000报告.pdf\u3000"_s << u"报告.pdf"_s;
        QTest::newRow("left-to-right and right-to-left marks") << u"a\u200Eb\u200F.txt"_s << u"ab.txt"_s;
        QTest::newRow("embeddings, overrides and isolates")
            << u"\u202Ax\u202B\u202C\u202D\u2066\u2067\u2068\u2069.txt"_s << u"x.txt"_s;
        QTest::newRow("control characters") << u"a\tb\nc\r\u0007\u007F\u0085.bin"_s << u"abc.bin"_s;
        // The _s literal takes its length from the array, not from a terminator, so the NUL stays
        // inside the string and reaches cleaned.
        QTest::newRow("NUL") << u"a\0b.bin"_s << u"ab.bin"_s;
        QTest::newRow("line and paragraph separators") << u"a\u2028b\u2029.txt"_s << u"ab.txt"_s;
        // The control character must go before leading dots are trimmed; the other way round it
        // would shield the dot, and the result would be .hidden.
        QTest::newRow("control character in front of a leading dot") << u"\u0001.hidden"_s << u"hidden"_s;
        QTest::newRow("bidi override in front of a slash") << u"..\u202E/x"_s << u"x"_s;
        QTest::newRow("lone surrogate dropped") << (QString(QChar(0xD800)) + u"x.bin"_s) << u"x.bin"_s;
        QTest::newRow("empty: fallback") << QString() << u"download"_s;
        QTest::newRow("blanks only: fallback") << u"   "_s << u"download"_s;
        QTest::newRow("dot: fallback") << u"."_s << u"download"_s;
        QTest::newRow("dot dot: fallback") << u".."_s << u"download"_s;
        QTest::newRow("dots only: fallback") << u"....."_s << u"download"_s;
        QTest::newRow("slashes and dots only: fallback") << u"../..\\./"_s << u"download"_s;
        QTest::newRow("control characters only: fallback") << u"\u0001\u202E"_s << u"download"_s;
        QTest::newRow("246 bytes kept") << (u"a"_s.repeated(242) + u".bin"_s) << (u"a"_s.repeated(242) + u".bin"_s);
        QTest::newRow("long name without extension") << u"a"_s.repeated(300) << u"a"_s.repeated(246);
        // The extension takes 4 of the 246 bytes and leaves 242 for the stem: 80 characters are
        // 240 bytes, an 81st would make 243.
        QTest::newRow("long CJK name cut between characters")
            << (cjk.repeated(100) + u".txt"_s) << (cjk.repeated(80) + u".txt"_s);
        QTest::newRow("long emoji name cut between surrogate pairs")
            << (emoji.repeated(70) + u".png"_s) << (emoji.repeated(60) + u".png"_s);
        // 80 letters make 240 bytes. The plain e of the 81st would still fit, but without its
        // accent, so the whole letter goes.
        QTest::newRow("long name keeps accents with their letters")
            << (accented.repeated(100) + u".txt"_s) << (accented.repeated(80) + u".txt"_s);
        // An ending of 300 letters is not kept as an extension, so the name is cut as a whole: 2 +
        // 244 = 246 bytes.
        QTest::newRow("no extension longer than a type's")
            << (u"a."_s + u"b"_s.repeated(300)) << (u"a."_s + u"b"_s.repeated(244));
        // 242 bytes of stem would end in the blank. It is trimmed after the cut, which leaves 241
        // and a result of 245 bytes.
        QTest::newRow("cut leaving a blank at the end of the stem")
            << (u"a"_s.repeated(241) + u" "_s + u"b"_s.repeated(10) + u".bin"_s)
            << (u"a"_s.repeated(241) + u".bin"_s);
        // x and its 200 accents of 2 bytes each are one letter of 401 bytes. It cannot be split,
        // so nothing of the stem is left and the fallback goes in front of the kept extension.
        QTest::newRow("a single letter too long for the limit: fallback stem")
            << (u"x"_s + u"\u0301"_s.repeated(200) + u".bin"_s) << u"download.bin"_s;
    }

    void cleaned()
    {
        QFETCH(QString, suggested);
        QFETCH(QString, expected);

        const QString name = DownloadName::cleaned(suggested);
        QCOMPARE(name, expected);
        // Bytes count here, not the UTF-16 units of QString::size: 补 is one unit but three bytes.
        QVERIFY(name.toUtf8().size() + DownloadName::PartialSuffix.toUtf8().size() <= DownloadName::FileSystemMaxBytes);
        QVERIFY(!name.contains(u'/') && !name.contains(u'\\'));
        QVERIFY(!name.startsWith(u'.'));
        QCOMPARE(DownloadName::cleaned(name), name); // once is enough
    }

    void unique_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");

        const QString longName = u"a"_s.repeated(242) + u".bin"_s;
        const QString longCjk = u"补"_s.repeated(80) + u".txt"_s;

        QTest::newRow("free name kept") << u"x.bin"_s << QStringList{u"y.bin"_s} << u"x.bin"_s;
        QTest::newRow("taken: numbered") << u"x.bin"_s << QStringList{u"x.bin"_s} << u"x (1).bin"_s;
        QTest::newRow("first free number")
            << u"x.bin"_s << QStringList{u"x.bin"_s, u"x (1).bin"_s, u"x (2).bin"_s} << u"x (3).bin"_s;
        QTest::newRow("a gap is used") << u"x.bin"_s << QStringList{u"x.bin"_s, u"x (2).bin"_s} << u"x (1).bin"_s;
        QTest::newRow("no extension") << u"README"_s << QStringList{u"README"_s} << u"README (1)"_s;
        QTest::newRow("number before the last extension")
            << u"a.tar.gz"_s << QStringList{u"a.tar.gz"_s} << u"a.tar (1).gz"_s;
        // The number adds 4 bytes to a name already at 246, so the stem gives up 4: 238 + 4 + 4.
        QTest::newRow("longest name numbered within the limit")
            << longName << QStringList{longName} << (u"a"_s.repeated(238) + u" (1).bin"_s);
        // 80 characters with number and extension would take 248 bytes; 79 give 237 + 4 + 4 = 245.
        QTest::newRow("long CJK name numbered between characters")
            << longCjk << QStringList{longCjk} << (u"补"_s.repeated(79) + u" (1).txt"_s);
    }

    void unique()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);

        // The predicate takes the place of a folder: true means the name is taken and the next one
        // is tried.
        const QString result = DownloadName::unique(name, [&](const QString &n) { return taken.contains(n); });
        QCOMPARE(result, expected);
        QVERIFY(result.toUtf8().size() + DownloadName::PartialSuffix.toUtf8().size() <= DownloadName::FileSystemMaxBytes);
    }

    // Every number up to 9999 is tried, each once, before giving up: a folder
    // with many copies of a patch still gets the next one.
    void uniqueGivesUpWhenAllAreTaken()
    {
        QStringList asked;
        QCOMPARE(DownloadName::unique(u"x.bin"_s, [&](const QString &n) {
            asked.append(n);
            return true;
        }), QString());
        QCOMPARE(asked.size(), 1 + 9999);
        QCOMPARE(asked.first(), u"x.bin"_s);
        QCOMPARE(asked.at(1), u"x (1).bin"_s);
        QCOMPARE(asked.last(), u"x (9999).bin"_s);
        // A set drops duplicates, so equal sizes prove that no name was asked for twice.
        QCOMPARE(QSet<QString>(asked.cbegin(), asked.cend()).size(), asked.size());
    }

    void takenInFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");

        QTest::newRow("file") << u"file.bin"_s << true;
        QTest::newRow("folder") << u"folder"_s << true;
        QTest::newRow("link that leads nowhere") << u"dangling.bin"_s << true;
        QTest::newRow("free name") << u"free.bin"_s << false;
    }

    void takenInFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);

        // Each row gets a fresh folder with the same three entries, removed again when the object
        // goes out of scope.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QDir dir(folder.path());
        QFile file(dir.filePath(u"file.bin"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(dir.mkdir(u"folder"_s));
        // The folder nowhere is never created, so the link has no target. QFile::exists follows
        // links and would report such a name as free, though the entry is there.
        QVERIFY(QFile::link(dir.filePath(u"nowhere/target.bin"_s), dir.filePath(u"dangling.bin"_s)));

        QCOMPARE(DownloadName::isTakenIn(folder.path(), name), taken);
    }
};

QTEST_GUILESS_MAIN(TestDownloadName)
#include "tst_downloadname.moc"
