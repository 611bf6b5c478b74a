/*
 * Raises real signals in this process and checks that TerminationSignals turns them into Qt
 * signals. Unhandled, SIGTERM, SIGINT and SIGHUP end a process, so each raise() happens while an
 * instance exists. The handlers must be gone again once it is destroyed, and two instances must
 * not overlap.
 */
#include "deadlines.h"
#include "platform/terminationsignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <optional>
#include <stdexcept>

namespace {

// A null new action makes sigaction() report the current handler without changing it. A failed
// query counts as not default.
bool hasDefaultHandling(int signal)
{
    struct sigaction current = {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL;
}

} // namespace

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalReachesTheEventLoop_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM (logout, shutdown)") << int(SIGTERM);
        QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
        QTest::newRow("SIGHUP (terminal gone)") << int(SIGHUP);
    }

    void signalReachesTheEventLoop()
    {
        QFETCH(int, signal);

        {
            TerminationSignals signals_;
            QSignalSpy received(&signals_, &TerminationSignals::received);
            QVERIFY(!hasDefaultHandling(signal));

            // Would end this test process if it were not caught.
            QCOMPARE(::raise(signal), 0);
            // wait() counts only what arrives while it runs the event loop, so an emission from
            // inside raise() would time out here.
            QVERIFY(received.wait(Deadline::UiState));
            QCOMPARE(received.takeFirst().at(0).toInt(), signal);

            // A second request while the first is being handled is caught too.
            QCOMPARE(::raise(signal), 0);
            QVERIFY(received.wait(Deadline::UiState));
        }
        QVERIFY(hasDefaultHandling(signal));
    }

    void oneInstanceAtATime()
    {
        std::optional<TerminationSignals> first;
        first.emplace();
        QVERIFY_THROWS_EXCEPTION(std::logic_error, TerminationSignals());
        // Destroyed before `second` is built, or that constructor would throw as well.
        first.reset();
        // Free again once the first is gone.
        TerminationSignals second;
        QSignalSpy received(&second, &TerminationSignals::received);
        QCOMPARE(::raise(SIGTERM), 0);
        QVERIFY(received.wait(Deadline::UiState));
    }
};

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
