#include "core/pagesecurity.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0
        || host.endsWith(u".localhost"_s, Qt::CaseInsensitive) || host == u"::1"_s)
        return true;
    // The engine gives addresses in canonical form: IPv4 as four decimal
    // numbers. A name whose first label is "127" is no address.
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4 || parts.first() != u"127"_s)
        return false;
    return std::all_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        const bool digits = !part.isEmpty() && part.size() <= 3
            && std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        return digits && part.toInt() <= 255;
    });
}

} // namespace

bool isWebAddress(const QUrl &url)
{
    return url.scheme() == u"http"_s || url.scheme() == u"https"_s;
}

int defaultPort(const QUrl &url)
{
    return url.scheme() == u"https"_s ? 443 : 80;
}

PageSecurity pageSecurity(const QUrl &url, bool certificateRefused)
{
    const QString scheme = url.scheme();
    if (scheme == u"https"_s)
        return certificateRefused ? PageSecurity::NotSecure : PageSecurity::Secure;
    if (scheme == u"http"_s)
        return isLoopbackHost(url.host()) ? PageSecurity::Local : PageSecurity::NotSecure;
    return PageSecurity::None;
}

QString shownHost(const QUrl &url)
{
    // Hosts in letters other than ASCII are shown in their ASCII form: a
    // look-alike letter (a Cyrillic "а" in "pаypal.com") cannot pass for another.
    QString host = url.host(QUrl::EncodeUnicode);
    if (host.contains(u':'))
        host = u'[' + host + u']';
    if (const int port = url.port(defaultPort(url)); port != defaultPort(url))
        host += u':' + QString::number(port);
    return host;
}

QString shownOrigin(const QUrl &url)
{
    return url.scheme() + u"://"_s + shownHost(url);
}

QString hostStripText(const QUrl &url, bool certificateRefused)
{
    const QString host = shownHost(url);
    switch (pageSecurity(url, certificateRefused)) {
    case PageSecurity::None:
        return QString();
    case PageSecurity::Secure:
        return u"安全 | "_s + host;
    case PageSecurity::Local:
        return host;
    case PageSecurity::NotSecure:
        return u"不安全 | "_s + host;
    }
    return QString();
}
