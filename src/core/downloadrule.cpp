#include "core/downloadrule.h"

#include "core/pagesecurity.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace DownloadRule {

Verdict decide(const Request &request, std::chrono::milliseconds window)
{
    if (!request.pageAlive)
        return Verdict::Drop;
    if (request.allowedByPlayer)
        return Verdict::Start;
    const bool ownDocument = !request.initiator.isEmpty() && request.initiator == request.document;
    const bool followsInput = request.sinceInput && *request.sinceInput >= std::chrono::milliseconds(0)
        && *request.sinceInput <= window;
    if (ownDocument && followsInput)
        return Verdict::Start;
    // A pop-up's first download starts by itself, as in a browser; the later
    // ones without the player's input are asked, as a browser asks before a
    // site downloads several files, or a pop-up could fill the folder.
    if (request.fromPopup && request.firstInPopup)
        return Verdict::Start;
    if (request.sentAsPost)
        return Verdict::RefusePost;
    if (request.openQuestions >= MaxOpenQuestions)
        return Verdict::RefuseFlood;
    return Verdict::Ask;
}

QString originOf(const QString &address)
{
    const QUrl url(address);
    if (!url.isValid() || !isWebAddress(url) || url.host().isEmpty())
        return {};
    return shownOrigin(url);
}

} // namespace DownloadRule
