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
        QTest::addColumn<qint64>("windowMs");
        QTest::addColumn<QList<qint64>>("crashTimes");
        QTest::addColumn<QString>("expected");

        QTest::newRow("fourth crash within 30 s shows the error")
            << 3 << qint64(30000) << QList<qint64>{0, 1000, 2000, 3000} << u"RRRE"_s;
        QTest::newRow("fourth crash 1 ms before the window ends")
            << 3 << qint64(30000) << QList<qint64>{0, 10000, 20000, 29999} << u"RRRE"_s;
        QTest::newRow("fourth crash 30 s after the first reloads")
            << 3 << qint64(30000) << QList<qint64>{0, 10000, 20000, 30000} << u"RRRR"_s;
        QTest::newRow("crashes spread over more than 30 s keep reloading")
            << 3 << qint64(30000) << QList<qint64>{0, 11000, 22000, 33000, 44000, 55000, 66000}
            << u"RRRRRRR"_s;
        QTest::newRow("burst after an old crash counts only the burst")
            << 3 << qint64(30000) << QList<qint64>{0, 40000, 40001, 40002, 40003} << u"RRRRE"_s;
        QTest::newRow("crashes right after the error keep showing it")
            << 3 << qint64(30000) << QList<qint64>{0, 1, 2, 3, 4} << u"RRREE"_s;
        // The error did not count as a reload: once the first reload ages
        // out, there is room for one more.
        QTest::newRow("window slides on after the error")
            << 3 << qint64(30000) << QList<qint64>{0, 1000, 2000, 3000, 30000, 30500}
            << u"RRRERE"_s;
        QTest::newRow("other limits: one reload per 5 s")
            << 1 << qint64(5000) << QList<qint64>{0, 100, 4999, 5000, 6000} << u"REERE"_s;
    }

    void crashes()
    {
        QFETCH(int, maxReloads);
        QFETCH(qint64, windowMs);
        QFETCH(QList<qint64>, crashTimes);
        QFETCH(QString, expected);

        qint64 now = 0;
        CrashReloadPolicy policy([&now] { return now; }, maxReloads, windowMs);
        QCOMPARE(run(policy, now, crashTimes), expected);
    }

    void retryDelays_data()
    {
        QTest::addColumn<int>("failedTries");
        QTest::addColumn<qint64>("delayMs");
        QTest::newRow("first failure: 2 s") << 1 << qint64(2000);
        QTest::newRow("second: 4 s") << 2 << qint64(4000);
        QTest::newRow("fourth: 16 s") << 4 << qint64(16000);
        QTest::newRow("fifth: capped at 30 s") << 5 << qint64(30000);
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
        CrashReloadPolicy policy([&now] { return now; });
        QCOMPARE(run(policy, now, {5000, 5001, 5002, 5003}), u"RRRE"_s);

        policy.reset();
        QCOMPARE(run(policy, now, {5004, 5005, 5006, 5007}), u"RRRE"_s);
    }

    // A page that dies a while after each load (a script that grows until
    // the heap limit) is stopped too, not only one that dies at once.
    void defaultsAreThreeInFiveMinutes_data()
    {
        QTest::addColumn<QList<qint64>>("crashTimes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("burst") << QList<qint64>{0, 1, 2, 3} << u"RRRE"_s;
        QTest::newRow("a crash every 20 s") << QList<qint64>{0, 20000, 40000, 60000} << u"RRRE"_s;
        QTest::newRow("a crash every 90 s") << QList<qint64>{0, 90000, 180000, 270000} << u"RRRE"_s;
        QTest::newRow("a crash every 2 min: each five minutes has room")
            << QList<qint64>{0, 120000, 240000, 360000} << u"RRRR"_s;
        QTest::newRow("five minutes after the first, room again")
            << QList<qint64>{0, 1, 2, 299999, 300000} << u"RRRER"_s;
    }

    void defaultsAreThreeInFiveMinutes()
    {
        QFETCH(QList<qint64>, crashTimes);
        QFETCH(QString, expected);
        qint64 now = 0;
        CrashReloadPolicy policy([&now] { return now; });
        QCOMPARE(run(policy, now, crashTimes), expected);
    }
};

QTEST_APPLESS_MAIN(TestCrashPolicy)
#include "tst_crashpolicy.moc"
