#pragma once

#include "core/downloadbound.h"

#include <QObject>
#include <QSet>

class QWebEngineDownloadRequest;

// Applies the download bounds to each running download: as it grows it is
// checked against the free space of its folder's disk and the size the
// player has allowed, and paused with the reason in the player's words
// when it goes past either. Only the player's goOn() resumes it.
class DownloadBounds : public QObject
{
    Q_OBJECT

public:
    explicit DownloadBounds(QObject *parent = nullptr);

    // The client's bounds; tests set small ones.
    void setLimits(const DownloadBound::Limits &limits) { m_limits = limits; }
    const DownloadBound::Limits &limits() const { return m_limits; }

    void watch(QWebEngineDownloadRequest *download);
    // The player's word: past the size it goes on for good; held for space,
    // it is checked again (the player may have freed some) and goes on if
    // it fits now.
    void goOn(QWebEngineDownloadRequest *download);

signals:
    void held(QWebEngineDownloadRequest *download, const QString &why);

private:
    void check(QWebEngineDownloadRequest *download);

    DownloadBound::Limits m_limits;
    QSet<const QWebEngineDownloadRequest *> m_sizeAllowed;
    // Paused here and not resumed: the engine tells its pause only later.
    QSet<const QWebEngineDownloadRequest *> m_held;
};
