/*
 * Turns recorded times into judgements about a page or a load; every time comes in as an argument,
 * so nothing here reads a clock. The probe keeps two lists: questions still waiting, and whether
 * recent judged answers were late. ask() adds to the first, answered() turns an entry of the first
 * into one of the second, and verdict() weighs both without changing them. The load functions keep
 * no state.
 */
#include "core/pagewatch.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int ResponsivenessProbe::ask(qint64 nowMs)
{
    // Only the newest question's age counts: with lateMs 2000 and one sent at 5000, a call at 6999
    // gets 0 and one at 7000 gets a new number.
    if (!m_waiting.isEmpty() && nowMs - m_waiting.constLast().sentMs < m_limits.lateMs)
        return 0;
    // Numbers start at 1, which leaves 0 free for "none due". pause() and reset() do not restart
    // them, so an answer to a question they cleared matches nothing later.
    const int number = ++m_lastNumber;
    m_waiting.append({number, nowMs, true});
    return number;
}

void ResponsivenessProbe::answered(int question, qint64 nowMs)
{
    const auto it = std::find_if(m_waiting.cbegin(), m_waiting.cend(),
                                 [question](const Question &q) { return q.number == question; });
    if (it == m_waiting.cend())
        return;
    const Question answer = *it;
    // Those asked before it and still waiting went with their document.
    m_waiting.erase(m_waiting.cbegin(), it + 1);
    if (!answer.judged)
        return;
    const bool late = nowMs - answer.sentMs > m_limits.lateMs;
    m_lateRecord.append(late);
    while (m_lateRecord.size() > std::max(0, m_limits.recent))
        m_lateRecord.removeFirst();
    if (late) {
        for (Question &waiting : m_waiting)
            waiting.judged = false;
    }
}

void ResponsivenessProbe::pause()
{
    m_waiting.clear();
}

void ResponsivenessProbe::reset()
{
    m_waiting.clear();
    m_lateRecord.clear();
}

const ResponsivenessProbe::Question *ResponsivenessProbe::oldestJudged() const
{
    const auto it = std::find_if(m_waiting.cbegin(), m_waiting.cend(),
                                 [](const Question &q) { return q.judged; });
    return it == m_waiting.cend() ? nullptr : &*it;
}

ResponsivenessProbe::Verdict ResponsivenessProbe::verdict(qint64 nowMs) const
{
    const Question *waiting = oldestJudged();
    const qint64 waited = waiting ? nowMs - waiting->sentMs : 0;
    if (waited > m_limits.deadlineMs)
        return Verdict::Stuck;
    // The late question still awaited takes the oldest answer's place.
    const bool waitingLate = waited > m_limits.lateMs;
    // With recent 6, six recorded answers and a question waiting 2500 ms, the last five answers
    // count plus the waiting one. A limit of 0 would give -1 here, which the next line raises to
    // 0.
    const qsizetype counted = std::min(m_lateRecord.size(), qsizetype(m_limits.recent - (waitingLate ? 1 : 0)));
    const int late = int(std::count(m_lateRecord.cend() - std::max<qsizetype>(counted, 0), m_lateRecord.cend(), true))
        + (waitingLate ? 1 : 0);
    return late >= m_limits.lateOfRecent ? Verdict::Stuck : Verdict::Answering;
}

LoadVerdict judgeLoad(qint64 elapsedMs, bool documentArrived, const LoadLimits &limits)
{
    if (!documentArrived && elapsedMs >= limits.noAnswerMs)
        return LoadVerdict::NoAnswer;
    if (elapsedMs >= limits.unfinishedMs)
        return LoadVerdict::Unfinished;
    return LoadVerdict::Going;
}

bool documentArrivedAt(int progressPercent)
{
    return progressPercent > 10;
}

FailedLoad judgeFailedLoad(int httpStatus, bool engineErrorPage, const QString &error)
{
    if (httpStatus <= 0)
        return {FailedLoad::Verdict::ErrorView, error};
    if (!engineErrorPage)
        return {FailedLoad::Verdict::ServersPage, {}};
    // The engine's text for a status is a template of its error page.
    const QString words = httpStatus >= 500 ? u"服务器暂时无法处理请求"_s : u"服务器拒绝了请求"_s;
    // A 503 takes the first wording, a 404 the second.
    return {FailedLoad::Verdict::ErrorView, u"%1（HTTP %2）"_s.arg(words, QString::number(httpStatus))};
}
