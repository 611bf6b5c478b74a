#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <chrono>
#include <optional>

// What the engine says of the requests pages make, kept a short while for
// the downloads they may turn into: the method and the origin that started
// each. The engine tells a download neither; it tells the request.
class RequestRecords : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    struct Record
    {
        QByteArray method;
        // "" when the engine names no initiator.
        QString initiator;
    };

    // Records kept at most: a page that floods requests pushes out only its own.
    static constexpr int MaxRecords = 512;

    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    // The last request for `url`, if it is still known.
    std::optional<Record> lastFor(const QUrl &url) const;

private:
    mutable QMutex m_mutex;
    QHash<QUrl, Record> m_records;
    QList<QUrl> m_order;
};
