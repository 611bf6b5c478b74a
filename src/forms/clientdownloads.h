#pragma once

#include <QObject>

#include <memory>

#include "browser/playerinput.h"
#include "core/downloadbound.h"
#include "forms/firstshow.h"

class DownloadGate;
class DownloadItem;
class DownloadShelf;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWidget;

Q_MOC_INCLUDE("forms/downloaditem.h")

// Shows what the download gate says of each download a page of the client
// starts, in the window of that page: at the foot of the pop-up that started
// it, or for the launcher's and the game's pages in a small window of their
// own rather than over the lobby or the game. Its questions go back to the
// gate with the player's answer.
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
    // The bounds past which a running download waits for the player.
    void setLimits(const DownloadBound::Limits &limits);
    // Downloads refused without a question, and dropped, since the start.
    int refusedCount() const;
    int droppedCount() const;

signals:
    void started(DownloadItem *item);

private:
    // The shelf of the window `page` shows in, and shows that window.
    DownloadShelf *shelfOf(QWebEnginePage *page);
    void showWindow(const QWidget *near);

    std::unique_ptr<DownloadShelf> m_window;
    DownloadGate *m_gate;
    FirstShow m_firstShow;
};
