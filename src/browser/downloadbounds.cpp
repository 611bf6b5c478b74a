/*
 * Measures a running download again whenever the engine reports new byte counts, and pauses it
 * once core's verdict is to hold. watch() hooks up the signals and runs a first check; check()
 * puts a held request into m_held, which silences further checks until goOn() takes it out,
 * resumes it and checks it once more.
 */
#include "browser/downloadbounds.h"

#include "core/logging.h"

#include <QLocale>
#include <QStorageInfo>
#include <QWebEngineDownloadRequest>

using namespace Qt::StringLiterals;

namespace {

QString dataSize(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1);
}

} // namespace

DownloadBounds::DownloadBounds(QObject *parent)
    : QObject(parent)
{
}

void DownloadBounds::watch(QWebEngineDownloadRequest *download)
{
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, [this, download] { check(download); });
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, [this, download] { check(download); });
    // The sets are keyed by bare pointers: an entry left behind could match a later request made
    // at the same address, which would then start out as held or as allowed past the size.
    connect(download, &QObject::destroyed, this, [this, download] {
        m_sizeAllowed.remove(download);
        m_held.remove(download);
    });
    check(download);
}

void DownloadBounds::goOn(QWebEngineDownloadRequest *download)
{
    if (!m_held.remove(download))
        return;
    // Marked before the check below, which could otherwise hold a download past the size limit
    // again at once.
    m_sizeAllowed.insert(download);
    download->resume();
    check(download);
}

void DownloadBounds::check(QWebEngineDownloadRequest *download)
{
    if (m_held.contains(download) || download->isFinished())
        return;
    QStorageInfo disk(download->downloadDirectory());
    DownloadBound::Progress progress;
    progress.receivedBytes = download->receivedBytes();
    progress.totalBytes = download->totalBytes();
    // For a disk that cannot be read, both figures keep the defaults of Progress.
    if (disk.isValid() && disk.isReady()) {
        progress.freeBytes = disk.bytesAvailable();
        progress.diskBytes = disk.bytesTotal();
    }
    progress.sizeAllowed = m_sizeAllowed.contains(download);

    QString why;
    switch (DownloadBound::check(progress, m_limits)) {
    case DownloadBound::Verdict::GoOn:
        return;
    case DownloadBound::Verdict::HoldForSpace:
        why = u"已暂停：下载文件夹所在的磁盘只剩 %1 可用，至少要留下 %2。腾出空间后可继续下载。"_s
                  .arg(dataSize(progress.freeBytes), dataSize(DownloadBound::reserve(m_limits, progress.diskBytes)));
        break;
    case DownloadBound::Verdict::HoldForSize:
        why = u"已暂停：这个文件已超过 %1，仍在增长。要继续下载吗？"_s.arg(dataSize(m_limits.askAboveBytes));
        break;
    }
    // Recorded now because the pause is only queued: byte reports that come before it runs would
    // otherwise emit held() again.
    m_held.insert(download);
    // Not from inside the engine's progress report: its pause is reported
    // back at once, and the report under way then writes the old state over
    // it, so the request would never say it is paused.
    QMetaObject::invokeMethod(download, &QWebEngineDownloadRequest::pause, Qt::QueuedConnection);
    qCInfo(lcDownloads).noquote() << "Paused" << download->downloadFileName() << "at"
                                  << progress.receivedBytes << "bytes:" << why;
    emit held(download, why);
}
