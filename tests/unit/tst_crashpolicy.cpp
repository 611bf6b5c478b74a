/*
 * Replays lists of crash times against CrashReloadPolicy and compares its decisions, written as a
 * string of letters, with the expected ones. The policy reads the time through a callable, so the
 * tests move a plain variable instead of waiting. Separate tables cover chosen limits, the default
 * limits and the delays of retryDelayMs().
 */
#include "core/crashpolicy.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCrashPolicy : public QObject
{
    Q_OBJECT

private:
    // One letter per crash: R reload, E error page.
    static QString run(CrashReloadPolicy &policy, qint64 &now, const QList<qint64> &crashTimes)
    {
        // The policy's clock must read this same variable, so each crash time is stored in it
        // before onCrash() asks for the time.
        QString actions;
        for (qint64 at : crashTimes) {
            now = at;
            actions += policy.onCrash() == CrashReloadPolicy::Action::Reload ? u'R' : u'E';
        }
        return actions;
    }

private slots:
    void crashes_data()
    {
        QTest::addColumn<int>("maxReloads");
        QTest::addColumn<qint64>("calmMs");
        QTest::addColumn<QList<qint64>>("crashTimes");
        QTest::addColumn<QString>("expected");

        QTest::newRow("fourth crash in a burst shows the error")
            << 3 << qint64(30000) << QList<qint64>{0, 1000, 2000, 3000} << u"RRRE"_s;
        // The gaps are 29999 ms, one short of calm, so the count runs on: three reloads, then the
        // error page.
        QTest::newRow("fourth crash 1 ms before a calm stretch shows the error")
            << 3 << qint64(30000) << QList<qint64>{0, 29999, 59998, 89997} << u"RRRE"_s;
        // A gap of exactly 30000 ms already counts as calm, so no crash here adds to the one
        // before.
        QTest::newRow("a calm stretch between each pair keeps reloading")
            << 3 << qint64(30000) << QList<qint64>{0, 30000, 60000, 90000, 120000} << u"RRRRR"_s;
        // A sliding window lets crashes spread just wider than itself reload
        // for ever; gaps shorter than the calm stretch never reset the count.
        QTest::newRow("crashes spread over more than the calm stretch still stop")
            << 3 << qint64(30000) << QList<qint64>{0, 11000, 22000, 33000, 44000} << u"RRREE"_s;
        // The gap from 2 to 40000 is calm, so three more reloads are granted and the seventh crash
        // gets the error page.
        QTest::newRow("a calm stretch after a burst starts a fresh count")
            << 3 << qint64(30000) << QList<qint64>{0, 1, 2, 40000, 40001, 40002, 40003}
            << u"RRRRRRE"_s;
        QTest::newRow("crashes right after the error keep showing it")
            << 3 << qint64(30000) << QList<qint64>{0, 1, 2, 3, 4} << u"RRREE"_s;
        // Calm is measured from the latest crash, even one that showed the error: 30003 - 3 is
        // exactly 30000.
        QTest::newRow("a calm stretch after the error reloads again")
            << 3 << qint64(30000) << QList<qint64>{0, 1, 2, 3, 30003, 30004} << u"RRRERR"_s;
        // The crash at 4999 comes 4899 ms after the previous one and stays an error; 9999 comes
        // 5000 ms after that and reloads.
        QTest::newRow("other limits: one reload, calm after 5 s")
            << 1 << qint64(5000) << QList<qint64>{0, 100, 4999, 9999, 15000} << u"REERR"_s;
        // With no reloads allowed, even the calm gap of 10000 ms cannot earn one.
        QTest::newRow("no reloads at all") << 0 << qint64(5000) << QList<qint64>{0, 10000} << u"EE"_s;
    }

    void crashes()
    {
        QFETCH(int, maxReloads);
        QFETCH(qint64, calmMs);
        QFETCH(QList<qint64>, crashTimes);
        QFETCH(QString, expected);

        qint64 now = 0;
        CrashReloadPolicy policy([&now] { return now; }, maxReloads, calmMs);
        QCOMPARE(run(policy, now, crashTimes), expected);
    }

    void retryDelays_data()
    {
        QTest::addColumn<int>("failedTries");
        QTest::addColumn<qint64>("delayMs");
        QTest::newRow("first failure: 2 s") << 1 << qint64(2000);
        QTest::newRow("second: 4 s") << 2 << qint64(4000);
        QTest::newRow("fourth: 16 s") << 4 << qint64(16000);
        // Doubling from 2 s would give 32 s for the fifth failure, so this is the first row the
        // cap changes.
        QTest::newRow("fifth: capped at 30 s") << 5 << qint64(30000);
        // Doubling 2000 ninety-nine times would overflow qint64, so the cap has to hold for large
        // counts too.
        QTest::newRow("hundredth: still 30 s") << 100 << qint64(30000);
        QTest::newRow("none yet: the first delay") << 0 << qint64(2000);
    }

    void retryDelays()
    {
        QFETCH(int, failedTries);
        QFETCH(qint64, delayMs);
        QCOMPARE(retryDelayMs(failedTries), delayMs);
    }

    void resetAllowsReloadsAgain()
    {
        qint64 now = 5000;
        // No limits are passed, so the policy's defaults apply.
        CrashReloadPolicy policy([&now] { return now; });
        QCOMPARE(run(policy, now, {5000, 5001, 5002, 5003}), u"RRRE"_s);

        policy.reset();
        // These crashes follow 1 ms after the last one, far from calm, so only reset() can explain
        // the new reloads.
        QCOMPARE(run(policy, now, {5004, 5005, 5006, 5007}), u"RRRE"_s);
    }

    // A page that dies a while after each load (a script that grows until
    // the heap limit) is stopped too, however long that while.
    void defaultsAreThreeUntilHalfAnHourCalm_data()
    {
        QTest::addColumn<QList<qint64>>("crashTimes");
        QTest::addColumn<QString>("expected");
        constexpr qint64 Minute = 60000;
        QTest::newRow("burst") << QList<qint64>{0, 1, 2, 3} << u"RRRE"_s;
        QTest::newRow("a crash every 100 s") << QList<qint64>{0, 100000, 200000, 300000, 400000}
                                             << u"RRREE"_s;
        QTest::newRow("a crash every 29 min")
            << QList<qint64>{0, 29 * Minute, 58 * Minute, 87 * Minute} << u"RRRE"_s;
        QTest::newRow("a crash every half hour: each after a calm stretch")
            << QList<qint64>{0, 30 * Minute, 60 * Minute, 90 * Minute, 120 * Minute} << u"RRRRR"_s;
        QTest::newRow("half an hour after the error, room again")
            << QList<qint64>{0, 1, 2, 3, 3 + 30 * Minute} << u"RRRER"_s;
    }

    void defaultsAreThreeUntilHalfAnHourCalm()
    {
        QFETCH(QList<qint64>, crashTimes);
        QFETCH(QString, expected);
        qint64 now = 0;
        // The lambda holds a reference to now, which is declared first and so outlives the policy.
        CrashReloadPolicy policy([&now] { return now; });
        QCOMPARE(run(policy, now, crashTimes), expected);
    }
};

QTEST_APPLESS_MAIN(TestCrashPolicy)
#include "tst_crashpolicy.moc"
