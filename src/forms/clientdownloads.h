#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QString>

#include <memory>
#include <vector>

#include "browser/playerinput.h"

class DownloadItem;
class DownloadShelf;
class PopupBrowserWindow;
class PlayerInput;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class RequestRecords;
class QWebEngineProfile;

Q_MOC_INCLUDE("forms/downloaditem.h")

// Takes every download that a page of the client's windows starts (an
// operator's patch or installer, a receipt) into the profile's download
// folder, the user's by default, and nowhere else: the name the server sends
// is cleaned to a plain file name and made unique there, so that it neither
// leaves the folder nor replaces a file. The engine writes to a partial file
// until the download is done. Progress shows in the pop-up that started it;
// downloads of the launcher's and the game's pages show in a small window of
// their own rather than over the lobby or the game.
//
// A download from the launcher's or the game's page starts at once only when
// the page's own document asked just after the player's click or key there;
// any other is asked of the player first (a few questions at a time, the rest
// refused and counted in the log), and one sent with a body that the player
// did not start is refused, since asking would lose the body. A download
// whose page or frame has gone is dropped.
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
    // The clock the player's input is timed by; tests hold it still.
    void setClock(PlayerInput::Clock clock);
    // Downloads refused without a question, and dropped, since the start.
    int refusedCount() const { return m_refused.total; }
    int droppedCount() const { return m_dropped.total; }

signals:
    void started(DownloadItem *item);

private:
    void take(QWebEngineDownloadRequest *download);
    void start(QWebEngineDownloadRequest *download, DownloadShelf *shelf, const QString &cleaned);
    void ask(QWebEngineDownloadRequest *download, QWebEnginePage *page, const QString &name);
    void showWindow(const QWidget *near);
    int openQuestions() const;

    // Refusals come in floods: the first of a burst is logged with its
    // address, the rest as a count once the burst is over.
    struct Burst
    {
        int total = 0;
        int inBurst = 0;
        QTimer *summary = nullptr;
    };
    void count(Burst &burst, const char *what, const QUrl &url);
    QString savedName(const QString &folder, const QString &cleaned) const;

    QWebEngineProfile *m_profile;
    // Paths of the downloads still being written: the file appears under its
    // name only at the end, and the engine writes over whatever is there.
    QHash<QString, const QWebEngineDownloadRequest *> m_writing;
    std::unique_ptr<DownloadShelf> m_window;
    PlayerInput *m_input;
    RequestRecords *m_requests;
    Burst m_refused;
    Burst m_dropped;
    // Addresses the player allowed to download, until they are asked for.
    QSet<QUrl> m_allowed;
    // Pop-ups whose first download has started: later ones need the player.
    std::vector<QPointer<PopupBrowserWindow>> m_popupsThatDownloaded;
    bool m_windowPlaced = false;
};
