/*
 * Checks the decision, made while a download runs, whether it may go on or must be held for disk
 * space or for size. check_data fills a table with one progress state and one expected verdict per
 * row, and check runs once for each row. It passes default Limits every time, so the rows pin down
 * the default thresholds. The local progress helper builds the states.
 */
#include "core/downloadbound.h"

#include <QTest>

using DownloadBound::Verdict;

Q_DECLARE_METATYPE(DownloadBound::Progress)

char *toString(Verdict verdict)
{
    switch (verdict) {
    case Verdict::GoOn: return qstrdup("GoOn");
    case Verdict::HoldForSpace: return qstrdup("HoldForSpace");
    case Verdict::HoldForSize: return qstrdup("HoldForSize");
    }
    return qstrdup("?");
}

namespace {

// The cast comes before the shift so that multiples are worked out in 64 bits: 4 * GiB is
// 4294967296, too much for 32.
constexpr qint64 MiB = qint64(1) << 20;
constexpr qint64 GiB = qint64(1) << 30;

DownloadBound::Progress progress(qint64 received, qint64 total, qint64 freeBytes, qint64 disk,
                                 bool sizeAllowed = false)
{
    return {received, total, freeBytes, disk, sizeAllowed};
}

} // namespace

class TestDownloadBound : public QObject
{
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<DownloadBound::Progress>("progress");
        QTest::addColumn<Verdict>("verdict");

        // The defaults: 1 GiB or 5 % kept free, 4 GiB without a word.
        QTest::newRow("small file, roomy disk") << progress(10 * MiB, 20 * MiB, 50 * GiB, 100 * GiB)
                                                << Verdict::GoOn;
        QTest::newRow("length unknown, free falls to the reserve's edge")
            << progress(GiB, -1, 5 * GiB, 100 * GiB) << Verdict::GoOn;
        // Space is judged before size: 10 GiB received is also past the 4 GiB limit, yet the
        // verdict is HoldForSpace.
        QTest::newRow("length unknown, free below 5 % of the disk")
            << progress(10 * GiB, -1, 5 * GiB - 1, 100 * GiB) << Verdict::HoldForSpace;
        // 5 % of 10 GiB is only 512 MiB, so the larger 1 GiB is the reserve, and one byte less
        // holds the download.
        QTest::newRow("small disk: 1 GiB kept, more than its 5 %")
            << progress(MiB, -1, GiB - 1, 10 * GiB) << Verdict::HoldForSpace;
        // 50 - 46 leaves 4 GiB, under the 5 GiB reserve of a 100 GiB disk, so it is held before a
        // byte has arrived.
        QTest::newRow("stated length would eat the reserve: held at the start")
            << progress(0, 46 * GiB, 50 * GiB, 100 * GiB) << Verdict::HoldForSpace;
        QTest::newRow("stated length fits with the reserve")
            << progress(0, 3 * GiB, 50 * GiB, 100 * GiB) << Verdict::GoOn;
        QTest::newRow("past 4 GiB without the player's word")
            << progress(4 * GiB + 1, -1, 50 * GiB, 100 * GiB) << Verdict::HoldForSize;
        QTest::newRow("past 4 GiB, the player allowed it")
            << progress(4 * GiB + 1, -1, 50 * GiB, 100 * GiB, true) << Verdict::GoOn;
        QTest::newRow("allowed size, but the disk fills: held for space")
            << progress(40 * GiB, -1, GiB, 100 * GiB, true) << Verdict::HoldForSpace;
        QTest::newRow("free space unknown: only the size counts")
            << progress(4 * GiB + 1, -1, -1, -1) << Verdict::HoldForSize;
    }

    void check()
    {
        QFETCH(DownloadBound::Progress, progress);
        QFETCH(Verdict, verdict);
        QCOMPARE(DownloadBound::check(progress, DownloadBound::Limits{}), verdict);
    }
};

QTEST_APPLESS_MAIN(TestDownloadBound)
#include "tst_downloadbound.moc"
