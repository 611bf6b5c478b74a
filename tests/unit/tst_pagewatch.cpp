/*
 * Checks the judgements about a page that hangs, loads too slowly or fails to load. All times are
 * plain numbers passed in, so no test waits on a real clock. For hangs, run() plays a simulated
 * main thread against a ResponsivenessProbe: it asks on each pulse, hands back answers when
 * BusyPattern says the thread is free, and notes the verdict; other tests drive the probe by hand.
 * The remaining tables feed single values to judgeLoad(), documentArrivedAt() and
 * judgeFailedLoad().
 */
#include "core/pagewatch.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// In ms. run() samples the verdict only at multiples of this, so the expected stuckFrom times are
// multiples of it too.
constexpr qint64 Pulse = 2000;

// A page's main thread, busy `length` ms of every `every` ms from `from` on
// (`every` 0: one stretch), until `until`.
struct BusyPattern
{
    qint64 from = 0;
    qint64 length = 0;
    qint64 every = 0;
    qint64 until = std::numeric_limits<qint64>::max();

    // When a task queued at `t` runs.
    qint64 freeAt(qint64 t) const
    {
        // Outside the pattern a task runs at once. A default BusyPattern has length 0 and so is
        // idle throughout.
        if (length <= 0 || t < from || t >= until)
            return t;
        // Time since the current period began. The test for every > 0 also keeps the remainder
        // from dividing by zero.
        const qint64 phase = every > 0 ? (t - from) % every : t - from;
        if (phase >= length)
            return t;
        // t - phase is the start of the busy stretch, so this is its end. With length 4000 and
        // every 6000, a task queued at 8000 has phase 2000 and runs at 10000.
        return t - phase + length;
    }
};

// Asks on every pulse for `durationMs`, lets the page answer when it is
// free, and returns when the verdict was first Stuck (-1: never) and the
// verdict at the end.
std::pair<qint64, ResponsivenessProbe::Verdict> run(ResponsivenessProbe &probe, const BusyPattern &busy,
                                                     qint64 durationMs)
{
    QList<std::pair<int, qint64>> due; // question, answer time; in the order sent
    qint64 firstStuck = -1;
    for (qint64 t = 0; t <= durationMs; ++t) {
        // Answers are delivered before the next question and verdict at the same t. A question
        // asked while the page is free is due at once but is handed back on the next turn of the
        // loop, 1 ms later.
        while (!due.isEmpty() && due.constFirst().second <= t)
            probe.answered(due.takeFirst().first, t);
        if (t % Pulse != 0)
            continue;
        // ask() returns 0 when it sends no question. Tasks run in the order queued, so an answer
        // cannot come before the last one still due: with one due at 36015, a question sent at
        // 30000 is answered at 36015 as well, even if the page is free by then.
        if (const int question = probe.ask(t))
            due.append({question, std::max(busy.freeAt(t), due.isEmpty() ? t : due.constLast().second)});
        if (firstStuck < 0 && probe.verdict(t) == ResponsivenessProbe::Verdict::Stuck)
            firstStuck = t;
    }
    return {firstStuck, probe.verdict(durationMs)};
}

} // namespace

// Lets the type be a test data column. The macro has to stand outside any namespace, so it cannot
// move up next to the struct.
Q_DECLARE_METATYPE(BusyPattern)
Q_DECLARE_METATYPE(LoadErrorDomain)
Q_DECLARE_METATYPE(FailedLoad::Reason)

class TestPageWatch : public QObject
{
    Q_OBJECT

private slots:
    // With the default limits: 10 s without an answer, or 3 of the last 6
    // answers more than 2 s late.
    void busyPages_data()
    {
        QTest::addColumn<BusyPattern>("busy");
        QTest::addColumn<qint64>("stuckFrom"); // -1: never
        QTest::addColumn<bool>("stuckAtEnd");

        QTest::newRow("idle page answers") << BusyPattern{} << qint64(-1) << false;
        // The pulses fall on the start of each busy stretch, so each question waits 1500 ms, under
        // the 2 s bound.
        QTest::newRow("busy 1.5 s of every 2 s: late by less than the bound")
            << BusyPattern{0, 1500, 2000} << qint64(-1) << false;
        // Questions sent at 10000, 12000 and 14000 would wait 5, 3 and 1 s, so at most two answers
        // are late and three are needed.
        QTest::newRow("one busy stretch of 5 s") << BusyPattern{10000, 5000} << qint64(-1) << false;
        // The pulses from 4000 to 18000 find the page free. Those eight prompt answers push the
        // late one out of the last six before the next stretch.
        QTest::newRow("a 3 s stretch every 20 s") << BusyPattern{0, 3000, 20000} << qint64(-1) << false;
        // Each answer comes, each within 10 s, yet every click waits up to 9 s.
        QTest::newRow("busy 9 s of every 9.005 s")
            << BusyPattern{0, 9000, 9005} << qint64(24000) << true;
        // Pulses at 0, 2000 and 4000 would wait 4, 2 and 0 s, and the pattern then repeats. No
        // wait comes near 10 s, so only the count of late answers can give Stuck.
        QTest::newRow("busy 4 s of every 6 s: late and on time by turns")
            << BusyPattern{0, 4000, 6000} << qint64(16000) << true;
        // The first question to hang is the one at 6000. At 16000 it has waited exactly 10 s,
        // which is not yet over the limit, so the next pulse, 18000, is the first to see Stuck.
        QTest::newRow("hangs at 5 s: stuck once a question waited 10 s")
            << BusyPattern{5000, 1000000} << qint64(18000) << true;
        // Stuck is not final: once prompt answers have replaced the late ones among the last six,
        // the verdict goes back.
        QTest::newRow("busy 9 s of every 9.005 s until 30 s, then answers again")
            << BusyPattern{0, 9000, 9005, 30000} << qint64(24000) << false;
    }

    void busyPages()
    {
        QFETCH(BusyPattern, busy);
        QFETCH(qint64, stuckFrom);
        QFETCH(bool, stuckAtEnd);
        ResponsivenessProbe probe;
        const auto [firstStuck, end] = run(probe, busy, 60000);
        QCOMPARE(firstStuck, stuckFrom);
        QCOMPARE(end == ResponsivenessProbe::Verdict::Stuck, stuckAtEnd);
    }

    // A question that went with its document is asked again, and the answer
    // to the next one settles it: no silence, no late answer.
    void lostQuestionIsNoSilence()
    {
        ResponsivenessProbe probe;
        const int lost = probe.ask(0);
        QVERIFY(lost);
        QCOMPARE(probe.ask(1000), 0); // still within the late bound
        const int next = probe.ask(2001);
        // Each question needs its own nonzero number, as the answers are matched to questions by
        // it.
        QVERIFY(next && next != lost);
        probe.answered(next, 2003);
        // Counted, this answer would be 2004 ms old and therefore late.
        probe.answered(lost, 2004); // too late to count
        // Silence is measured from a question in flight. None is left here, so the 18 s since the
        // last answer do not matter.
        QCOMPARE(probe.verdict(20000), ResponsivenessProbe::Verdict::Answering);
        // Late answers, by contrast, count.
        for (qint64 t = 20000; t < 32000; t += 4000) {
            const int question = probe.ask(t);
            QVERIFY(question);
            probe.answered(question, t + 3000);
        }
        // The questions at 20000, 24000 and 28000 were each answered after 3 s, which makes three
        // late answers.
        QCOMPARE(probe.verdict(32000), ResponsivenessProbe::Verdict::Stuck);
    }

    // Waiting on the player is no silence, but earlier late answers count on.
    void pauseForgetsOnlyTheQuestionsInFlight()
    {
        ResponsivenessProbe probe;
        for (qint64 t : {0, 10000}) {
            const int question = probe.ask(t);
            probe.answered(question, t + 5000);
        }
        probe.ask(20000);
        // Without this, the question from 20000 would have been silent for 40 s at the next check.
        probe.pause();
        QCOMPARE(probe.verdict(60000), ResponsivenessProbe::Verdict::Answering);
        probe.ask(60000);
        // A question still in flight counts as late once it is over 2 s old. At 2001 ms it joins
        // the two late answers from the loop, long before the 10 s limit.
        QCOMPARE(probe.verdict(62001), ResponsivenessProbe::Verdict::Stuck); // third late
        probe.reset();
        QCOMPARE(probe.verdict(62001), ResponsivenessProbe::Verdict::Answering);
        probe.ask(70000);
        // The same wait of 2001 ms as before, but reset() has dropped the earlier late answers, so
        // this is the first and not the third.
        QCOMPARE(probe.verdict(72001), ResponsivenessProbe::Verdict::Answering);
    }

    void shortenedLimits()
    {
        // In order: the longest silence, the late bound, and how many late answers among how many
        // of the latest mean stuck.
        ResponsivenessProbe probe({1500, 300, 3, 6});
        const int question = probe.ask(0);
        QCOMPARE(probe.verdict(1500), ResponsivenessProbe::Verdict::Answering);
        QCOMPARE(probe.verdict(1501), ResponsivenessProbe::Verdict::Stuck);
        // This answer ends the silence. It is late by the 300 ms bound, but one late answer is
        // fewer than the three needed.
        probe.answered(question, 1600);
        QCOMPARE(probe.verdict(1600), ResponsivenessProbe::Verdict::Answering);
    }

    void loads_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<bool>("documentArrived");
        QTest::addColumn<LoadVerdict>("verdict");

        QTest::newRow("no answer yet, within 20 s") << qint64(19999) << false << LoadVerdict::Going;
        // The limits of a load are reached at the exact value, while the probe's silence limit
        // must be exceeded.
        QTest::newRow("no answer for 20 s") << qint64(20000) << false << LoadVerdict::NoAnswer;
        // Once the document has arrived, the 20 s limit gives way to the one of 2 minutes.
        QTest::newRow("document arrived, 20 s in") << qint64(20000) << true << LoadVerdict::Going;
        QTest::newRow("document arrived, just under 2 minutes")
            << qint64(119999) << true << LoadVerdict::Going;
        QTest::newRow("document arrived, not finished in 2 minutes")
            << qint64(120000) << true << LoadVerdict::Unfinished;
    }

    void loads()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(bool, documentArrived);
        QFETCH(LoadVerdict, verdict);
        QCOMPARE(judgeLoad(elapsedMs, documentArrived), verdict);
    }

    void documentArrival_data()
    {
        QTest::addColumn<int>("progress");
        QTest::addColumn<bool>("arrived");
        QTest::newRow("load started") << 0 << false;
        // Progress above zero does not prove that the server answered, so a check for progress > 0
        // would be wrong.
        QTest::newRow("the engine's first step, before any answer") << 10 << false;
        QTest::newRow("first bytes of the document") << 30 << true;
        QTest::newRow("finished") << 100 << true;
    }

    void documentArrival()
    {
        QFETCH(int, progress);
        QFETCH(bool, arrived);
        QCOMPARE(documentArrivedAt(progress), arrived);
    }
    void failedLoads_data()
    {
        QTest::addColumn<LoadErrorDomain>("domain");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("engineErrorPage");
        QTest::addColumn<FailedLoad::Reason>("reason");
        QTest::addColumn<QString>("message"); // empty: the server's page is shown
        using R = FailedLoad::Reason;
        using D = LoadErrorDomain;
        const QString refused = u"服务器拒绝了连接，可能暂时停止服务"_s;
        QTest::newRow("connection refused") << D::Connection << -102 << true << R::Refused << refused;
        QTest::newRow("connection reset") << D::Connection << -101 << true << R::Refused << refused;
        QTest::newRow("empty answer") << D::Http << -324 << true << R::Refused << refused;
        QTest::newRow("name not resolved") << D::Connection << -105 << true << R::NotFound
                                           << u"找不到服务器，请检查网络设置"_s;
        QTest::newRow("resolver's own domain") << D::Dns << -800 << true << R::NotFound
                                               << u"找不到服务器，请检查网络设置"_s;
        QTest::newRow("address unreachable") << D::Connection << -109 << true << R::NotFound
                                             << u"找不到服务器，请检查网络设置"_s;
        QTest::newRow("connection timed out") << D::Connection << -118 << true << R::TimedOut << u"连接服务器超时"_s;
        QTest::newRow("timed out") << D::Internal << -7 << true << R::TimedOut << u"连接服务器超时"_s;
        QTest::newRow("authority invalid") << D::Certificate << -202 << true << R::Certificate
                                           << u"服务器的安全证书不可信，已停止连接"_s;
        // The code decides here and not the domain: the same reason is expected as for the
        // Certificate row above.
        QTest::newRow("certificate code in another domain") << D::Internal << -201 << true << R::Certificate
                                                            << u"服务器的安全证书不可信，已停止连接"_s;
        QTest::newRow("offline") << D::Connection << -106 << true << R::Offline << u"网络未连接，请检查网络"_s;
        QTest::newRow("network changed") << D::Internal << -21 << true << R::Offline << u"网络未连接，请检查网络"_s;
        QTest::newRow("anything else") << D::Internal << -3 << true << R::Other << u"网络错误"_s;
        // In this domain the code is the HTTP status, and it is repeated in the message. 500 and
        // 503 are the server's failure, 404 its refusal of the request.
        QTest::newRow("500 without a body") << D::HttpStatus << 500 << true << R::ServerError
                                            << u"服务器暂时无法处理请求（HTTP 500）"_s;
        QTest::newRow("503 without a body") << D::HttpStatus << 503 << true << R::ServerError
                                            << u"服务器暂时无法处理请求（HTTP 503）"_s;
        QTest::newRow("404 without a body") << D::HttpStatus << 404 << true << R::ServerRefused
                                            << u"服务器拒绝了请求（HTTP 404）"_s;
        // The same status as above, but the server sent a page of its own, so there is no reason
        // or message to show over it.
        QTest::newRow("503 with the server's page") << D::HttpStatus << 503 << false << R::None << QString();
        QTest::newRow("404 with the server's page") << D::HttpStatus << 404 << false << R::None << QString();
    }

    void failedLoads()
    {
        QFETCH(LoadErrorDomain, domain);
        QFETCH(int, code);
        QFETCH(bool, engineErrorPage);
        QFETCH(FailedLoad::Reason, reason);
        QFETCH(QString, message);
        const FailedLoad failed = judgeFailedLoad(domain, code, engineErrorPage);
        // An empty message must go with the ServersPage verdict and a filled one with any other,
        // so each row checks the verdict without a column for it.
        QCOMPARE(failed.verdict == FailedLoad::Verdict::ServersPage, message.isEmpty());
        QCOMPARE(failed.reason, reason);
        QCOMPARE(failed.message, message);
    }
};

QTEST_APPLESS_MAIN(TestPageWatch)
#include "tst_pagewatch.moc"
