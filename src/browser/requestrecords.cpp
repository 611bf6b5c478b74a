/*
 * Notes the method and initiator origin of requests by URL, for lastFor() to look up later. Writer
 * and reader share the hash under m_mutex, so they may run on different threads. m_order lists the
 * hash's keys by first arrival and decides which leaves first.
 */
#include "browser/requestrecords.h"

#include "core/downloadrule.h"

#include <QMutexLocker>

void RequestRecords::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    switch (info.resourceType()) {
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
    case QWebEngineUrlRequestInfo::ResourceTypeXhr:
    case QWebEngineUrlRequestInfo::ResourceTypePing:
    case QWebEngineUrlRequestInfo::ResourceTypeCspReport:
    case QWebEngineUrlRequestInfo::ResourceTypeWebSocket:
        // Never a download: a page's own resources are not kept.
        return;
    default:
        break;
    }
    const QUrl url = info.requestUrl();
    Record record{info.requestMethod(), DownloadRule::originOf(info.initiator().toString())};
    QMutexLocker lock(&m_mutex);
    // A repeated URL keeps its place and only its record is replaced, so m_order holds each key
    // once.
    if (!m_records.contains(url))
        m_order.append(url);
    m_records.insert(url, std::move(record));
    // With 512 URLs held, a 513th goes in first, then the oldest leaves both containers.
    while (m_order.size() > MaxRecords)
        m_records.remove(m_order.takeFirst());
}

std::optional<RequestRecords::Record> RequestRecords::lastFor(const QUrl &url) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_records.constFind(url);
    if (found == m_records.cend())
        return std::nullopt;
    return *found;
}
