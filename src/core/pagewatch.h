#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Judges whether a page's main thread still answers, from the times at which
// no-op questions were sent to it and answered. Times are milliseconds on one
// monotonic clock, given by the caller.
//
// A page is stuck when a question has waited longer than `deadlineMs`, or
// when `lateOfRecent` of the `recent` last answers (the one still awaited
// included) came later than `lateMs`: a page that answers only now and then,
// between long busy stretches, takes a player's clicks and keys as late.
//
// A question can be lost with its document (a load replaces it): while one
// waits longer than `lateMs`, another is asked, and an answer to a later
// question settles the earlier ones unjudged. The answers that were queued
// behind a late one belong to the same busy stretch and are not judged again.
struct ProbeLimits
{
    qint64 deadlineMs = 10000;
    qint64 lateMs = 2000;
    int lateOfRecent = 3;
    int recent = 6;
};

class ResponsivenessProbe
{
public:
    using Limits = ProbeLimits;
    enum class Verdict { Answering, Stuck };

    explicit ResponsivenessProbe(Limits limits = {}) : m_limits(limits) {}
    void setLimits(const Limits &limits) { m_limits = limits; }
    const Limits &limits() const { return m_limits; }

    // The number of a question to send now, or 0 when none is due.
    int ask(qint64 nowMs);
    void answered(int question, qint64 nowMs);
    // The page may not answer for a reason of its own (it waits on the player,
    // it is out of sight): the questions in flight are not judged. What was
    // judged before stays.
    void pause();
    // A new renderer: nothing of the old one counts.
    void reset();

    Verdict verdict(qint64 nowMs) const;

private:
    struct Question
    {
        int number;
        qint64 sentMs;
        bool judged;
    };
    const Question *oldestJudged() const;

    Limits m_limits;
    QList<Question> m_waiting; // oldest first
    QList<bool> m_lateRecord;  // the last judged answers, oldest first: late or not
    int m_lastNumber = 0;
};

// What to make of a load that has not finished `elapsedMs` after it started.
// Nothing of the document has come before `noAnswerMs` (the server accepted
// the connection and sends nothing, or only trickles its headers): the load
// failed. Once the document comes, the load has until `unfinishedMs` after its
// start to finish (a body or a part of the page that trickles for ever).
struct LoadLimits
{
    qint64 noAnswerMs = 20000;
    qint64 unfinishedMs = 120000;
};
enum class LoadVerdict { Going, NoAnswer, Unfinished };
LoadVerdict judgeLoad(qint64 elapsedMs, bool documentArrived, const LoadLimits &limits = {});

// Whether a load's progress shows that its document has started to arrive:
// the engine reports 10 % as soon as it starts a load, before any answer.
bool documentArrivedAt(int progressPercent);

// What to show for a load the engine reports as failed. An answer with an
// HTTP error status and a body of the server's own is the server's page (an
// operator's maintenance notice, say) and is shown as it is; without a body
// the engine puts its own page, in its own language, in its place: that is a
// failed load, told in the client's words and tried again. A load that got
// no answer is told by its reason, in the client's words too; the engine's
// code is for the log.
//
// The domains are the engine's (QWebEngineLoadingInfo::ErrorDomain, same
// order); `code` is the HTTP status in HttpStatusCodeDomain and the engine's
// network error (negative, as the engine numbers it) elsewhere.
enum class LoadErrorDomain { None, Internal, Connection, Certificate, Http, Ftp, Dns, HttpStatus };

struct FailedLoad
{
    enum class Verdict { ErrorView, ServersPage };
    // Why the player sees the error view.
    enum class Reason { None, Refused, NotFound, TimedOut, Certificate, Offline, ServerError, ServerRefused, Other };
    Verdict verdict = Verdict::ErrorView;
    Reason reason = Reason::None;
    QString message; // for the error view
};

FailedLoad judgeFailedLoad(LoadErrorDomain domain, int code, bool engineErrorPage);
