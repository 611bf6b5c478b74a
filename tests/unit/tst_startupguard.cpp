/*
 * Runs runGuarded() with a body that returns, throws a standard exception or throws something
 * else, and checks the exit status and the reports it hands to its callback. Collecting the
 * reports in a list also pins how often the callback runs.
 */
#include "core/startupguard.h"

#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

class TestStartupGuard : public QObject
{
    Q_OBJECT

private slots:
    void exitStatus_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("reports");

        QTest::newRow("normal end keeps the loop's status") << 0 << 0 << QStringList();
        QTest::newRow("standard exception: its text, status 1")
            << 1 << 1 << QStringList{u"profile locked"_s};
        // A list holding one empty string differs from an empty list: the failure must still be
        // reported once, without text.
        QTest::newRow("any other exception: empty text, status 1") << 2 << 1 << QStringList{QString()};
    }

    void exitStatus()
    {
        QFETCH(int, failure);
        QFETCH(int, status);
        QFETCH(QStringList, reports);

        QStringList reported;
        const int result = runGuarded(
            [failure]() -> int {
                if (failure == 1)
                    throw std::runtime_error("profile locked");
                if (failure == 2)
                    throw 42;
                return 0;
            },
            [&](const QString &text) { reported.append(text); });
        QCOMPARE(result, status);
        QCOMPARE(reported, reports);
    }
};

QTEST_APPLESS_MAIN(TestStartupGuard)
#include "tst_startupguard.moc"
