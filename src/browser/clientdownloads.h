#pragma once

#include <QObject>

#include <memory>

class DownloadItem;
class DownloadShelf;
class QWebEngineDownloadRequest;
class QWebEngineProfile;

Q_MOC_INCLUDE("browser/downloaditem.h")

// Takes every download that a page of the client's windows starts (an
// operator's patch or installer, a receipt) into the profile's download
// folder, the user's by default. The engine keeps names unique and writes to
// a partial file until the download is done. Progress shows in the pop-up
// that started it; downloads of the launcher's and the game's pages show in a
// small window of their own rather than over the lobby or the game.
//
// Nothing downloaded is ever opened or run by the client.
class ClientDownloads : public QObject
{
    Q_OBJECT

public:
    explicit ClientDownloads(QWebEngineProfile *profile, QObject *parent = nullptr);
    ~ClientDownloads() override;

    // The window for downloads that no pop-up shows.
    DownloadShelf *window() const { return m_window.get(); }

signals:
    void started(DownloadItem *item);

private:
    void take(QWebEngineDownloadRequest *download);
    DownloadShelf *shelfFor(QWebEngineDownloadRequest *download);

    std::unique_ptr<DownloadShelf> m_window;
    bool m_windowPlaced = false;
};
