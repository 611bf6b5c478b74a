/*
 * Watches a page in three separate ways: ResponsivenessProbe judges whether it still answers,
 * judgeLoad whether an unfinished load has taken too long, and judgeFailedLoad what to show for a
 * load that failed. Only the probe keeps state: ask queues numbered questions, answered moves them
 * into a record of late or timely answers, and verdict weighs that record with the question still
 * waiting. No clock is read here; the caller passes the times.
 */
#include "core/pagewatch.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int ResponsivenessProbe::ask(qint64 nowMs)
{
    // Only the newest question counts, so while answers are missing one goes out at most every
    // lateMs: after one at 0 ms, ask gives 0 at 1999 and a new number at 2000.
    if (!m_waiting.isEmpty() && nowMs - m_waiting.constLast().sentMs < m_limits.lateMs)
        return 0;
    // Counting starts at 1, leaving 0 to mean none due, and goes on through pause and reset, so
    // that a late answer to a dropped question cannot match a newer one.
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
    // Copied first, because erase invalidates the iterator.
    const Question answer = *it;
    // Those asked before it and still waiting went with their document.
    m_waiting.erase(m_waiting.cbegin(), it + 1);
    if (!answer.judged)
        return;
    const bool late = nowMs - answer.sentMs > m_limits.lateMs;
    m_lateRecord.append(late);
    // A loop, since setLimits may have lowered recent by more than one since the last answer.
    while (m_lateRecord.size() > std::max(0, m_limits.recent))
        m_lateRecord.removeFirst();
    // Asked at 0, 2000 and 4000 and all answered in turn at 5000, the first is late and enters the
    // record; the other two are settled without an entry, where the second would otherwise count
    // as late again.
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
    // One judged question past the deadline is enough, whatever the record says.
    if (waited > m_limits.deadlineMs)
        return Verdict::Stuck;
    // The late question still awaited takes the oldest answer's place.
    const bool waitingLate = waited > m_limits.lateMs;
    // With recent at 6, a question waiting 2500 ms leaves room for five recorded answers. A record
    // of late, timely, timely, late, timely, timely then gives 1 + 1 = 2 late, below the limit of
    // 3, as the oldest entry is passed over.
    const qsizetype counted = std::min(m_lateRecord.size(), qsizetype(m_limits.recent - (waitingLate ? 1 : 0)));
    const int late = int(std::count(m_lateRecord.cend() - std::max<qsizetype>(counted, 0), m_lateRecord.cend(), true))
        + (waitingLate ? 1 : 0);
    return late >= m_limits.lateOfRecent ? Verdict::Stuck : Verdict::Answering;
}

LoadVerdict judgeLoad(qint64 elapsedMs, bool documentArrived, const LoadLimits &limits)
{
    // Tested first, so with the default limits a load without a document is NoAnswer from 20000 ms
    // on and never Unfinished.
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

namespace {

// The engine's network errors (Chromium's net_error_list.h) that the player
// can tell apart and act on.
FailedLoad::Reason networkReason(LoadErrorDomain domain, int code)
{
    using Reason = FailedLoad::Reason;
    // These two domains settle the reason alone; the code is looked at only for the others.
    if (domain == LoadErrorDomain::Certificate)
        return Reason::Certificate;
    if (domain == LoadErrorDomain::Dns)
        return Reason::NotFound;
    switch (code) {
    case -7:   // ERR_TIMED_OUT
    case -118: // ERR_CONNECTION_TIMED_OUT
        return Reason::TimedOut;
    case -21:  // ERR_NETWORK_CHANGED
    case -106: // ERR_INTERNET_DISCONNECTED
        return Reason::Offline;
    case -105: // ERR_NAME_NOT_RESOLVED
    case -109: // ERR_ADDRESS_UNREACHABLE
    case -137: // ERR_NAME_RESOLUTION_FAILED
        return Reason::NotFound;
    case -100: // ERR_CONNECTION_CLOSED
    case -101: // ERR_CONNECTION_RESET
    case -102: // ERR_CONNECTION_REFUSED
    case -103: // ERR_CONNECTION_ABORTED
    case -104: // ERR_CONNECTION_FAILED
    case -324: // ERR_EMPTY_RESPONSE
        return Reason::Refused;
    default:
        // A certificate error the engine files under another domain.
        if (code <= -200 && code > -300)
            return Reason::Certificate;
        return Reason::Other;
    }
}

QString reasonWords(FailedLoad::Reason reason)
{
    using Reason = FailedLoad::Reason;
    switch (reason) {
    case Reason::Refused:
        return u"服务器拒绝了连接，可能暂时停止服务"_s;
    case Reason::NotFound:
        return u"找不到服务器，请检查网络设置"_s;
    case Reason::TimedOut:
        return u"连接服务器超时"_s;
    case Reason::Certificate:
        return u"服务器的安全证书不可信，已停止连接"_s;
    case Reason::Offline:
        return u"网络未连接，请检查网络"_s;
    case Reason::ServerError:
        return u"服务器暂时无法处理请求"_s;
    case Reason::ServerRefused:
        return u"服务器拒绝了请求"_s;
    case Reason::None:
    case Reason::Other:
        break;
    }
    return u"网络错误"_s;
}

} // namespace

FailedLoad judgeFailedLoad(LoadErrorDomain domain, int code, bool engineErrorPage)
{
    using Reason = FailedLoad::Reason;
    if (domain != LoadErrorDomain::HttpStatus) {
        const Reason reason = networkReason(domain, code);
        return {FailedLoad::Verdict::ErrorView, reason, reasonWords(reason)};
    }
    if (!engineErrorPage)
        return {FailedLoad::Verdict::ServersPage, Reason::None, {}};
    // The engine's text for a status is a template of its error page.
    const Reason reason = code >= 500 ? Reason::ServerError : Reason::ServerRefused;
    // 404 gives ServerRefused and 503 ServerError, each with its number after the words.
    return {FailedLoad::Verdict::ErrorView, reason, u"%1（HTTP %2）"_s.arg(reasonWords(reason), QString::number(code))};
}
