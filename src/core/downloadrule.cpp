#include "core/downloadrule.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace DownloadRule {

Verdict decide(const Request &request, std::chrono::milliseconds window)
{
    if (!request.pageAlive)
        return Verdict::Drop;
    if (request.fromPopup || request.allowedByPlayer)
        return Verdict::Start;
    const bool ownDocument = !request.initiator.isEmpty() && request.initiator == request.document;
    const bool followsInput = request.sinceInput && *request.sinceInput >= std::chrono::milliseconds(0)
        && *request.sinceInput <= window;
    if (ownDocument && followsInput)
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
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty())
        return {};
    const int defaultPort = scheme == u"https"_s ? 443 : 80;
    const int port = url.port(defaultPort);
    QString origin = scheme + u"://"_s + url.host(QUrl::FullyEncoded).toLower();
    if (port != defaultPort)
        origin += u':' + QString::number(port);
    return origin;
}

} // namespace DownloadRule
