#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QString>

#include <memory>

class DownloadItem;
class DownloadShelf;
class PlayerInput;
class QWebEngineDownloadRequest;
class QWebEngineProfile;

Q_MOC_INCLUDE("browser/downloaditem.h")

// Takes every download that a page of the client's windows starts (an
// operator's patch or installer, a receipt) into the profile's download
// folder, the user's by default, and nowhere else: the name the server sends
// is cleaned to a plain file name and made unique there, so that it neither
// leaves the folder nor replaces a file. The engine writes to a partial file
// until the download is done. Progress shows in the pop-up that started it;
// downloads of the launcher's and the game's pages show in a small window of
// their own rather than over the lobby or the game.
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
    DownloadShelf *shelfFor(QWebEngineDownloadRequest *download, bool *followsPlayer);
    void ask(QWebEngineDownloadRequest *download, DownloadShelf *shelf, const QString &name);
    QString savedName(const QString &folder, const QString &cleaned) const;

    QWebEngineProfile *m_profile;
    // Paths of the downloads still being written: the file appears under its
    // name only at the end, and the engine writes over whatever is there.
    QHash<QString, const QWebEngineDownloadRequest *> m_writing;
    std::unique_ptr<DownloadShelf> m_window;
    PlayerInput *m_input;
    // Addresses the player allowed to download, until they are asked for.
    QSet<QUrl> m_allowed;
    bool m_windowPlaced = false;
};
