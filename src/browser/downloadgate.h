#pragma once

#include "browser/playerinput.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <vector>

class DownloadBounds;
class QTimer;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;
class RequestRecords;

// Decides every download that a page of the client starts, and saves the
// ones it lets go into the profile's download folder (the user's by
// default) and nowhere else: the name the server sends is cleaned to a plain
// file name and made unique there, so that it neither leaves the folder nor
// replaces a file. The engine writes to a partial file until the download is
// done. The windows show what it says, in the window of the page.
//
// A download from the launcher's or the game's page starts at once only when
// the page's own document asked just after the player's click or key there;
// any other is asked of the player first (a few questions at a time, the rest
// refused and counted in the log), and one sent with a body that the player
// did not start is refused, since asking would lose the body. A pop-up's
// first download starts by itself, later ones need the player's input, as in
// a browser. A download whose page or frame has gone is dropped.
//
// Nothing downloaded is ever opened or run by the client.
class DownloadGate : public QObject
{
    Q_OBJECT

public:
    explicit DownloadGate(QWebEngineProfile *profile, QObject *parent = nullptr);
    ~DownloadGate() override;

    // The clock the player's input is timed by; tests hold it still.
    void setClock(PlayerInput::Clock clock);
    // What pauses the started downloads that grow too far.
    DownloadBounds *bounds() const { return m_bounds; }
    // Downloads refused without a question, and dropped, since the start.
    int refusedCount() const { return m_refused.total; }
    int droppedCount() const { return m_dropped.total; }

    // The player's answer to a question: an allowed download is asked of
    // the page again, and starts. A question that ends says so either way.
    void allow(const QPointer<QWebEnginePage> &page, const QUrl &url, const QString &name);
    void questionEnded();

signals:
    // Saving into the download folder; `page` is the one that started it.
    void started(QWebEngineDownloadRequest *download, QWebEnginePage *page);
    // Not saved, and why, in the player's words.
    void failed(const QString &name, const QString &why, QWebEnginePage *page);
    // Whether to download `name` from `url`: the answer goes to allow().
    void asked(const QString &name, const QUrl &url, QWebEnginePage *page);

private:
    void take(QWebEngineDownloadRequest *download);
    void start(QWebEngineDownloadRequest *download, QWebEnginePage *page, const QString &cleaned);
    QString savedName(const QString &folder, const QString &cleaned) const;

    // Refusals come in floods: the first of a burst is logged with its
    // address, the rest as a count once the burst is over.
    struct Burst
    {
        int total = 0;
        int inBurst = 0;
        QTimer *summary = nullptr;
    };
    void count(Burst &burst, const char *what, const QUrl &url);

    QWebEngineProfile *m_profile;
    PlayerInput *m_input;
    RequestRecords *m_requests;
    DownloadBounds *m_bounds;
    Burst m_refused;
    Burst m_dropped;
    int m_openQuestions = 0;
    // Paths of the downloads still being written: the file appears under its
    // name only at the end, and the engine writes over whatever is there.
    QHash<QString, const QWebEngineDownloadRequest *> m_writing;
    // Addresses the player allowed to download, until they are asked for.
    QSet<QUrl> m_allowed;
    // Pop-up pages whose first download has started: later ones need the player.
    std::vector<QPointer<QWebEnginePage>> m_popupsThatDownloaded;
};
