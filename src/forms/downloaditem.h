#pragma once

#include <QFrame>
#include <QPointer>

#include <memory>

namespace Ui {
class DownloadItem;
}

class QWebEngineDownloadRequest;

// One download as the player follows it: the file's name, a progress bar and
// a cancel button while it runs, then a line that says how it ended. Or the
// question whether to start a download the player may not have asked for. The
// folder it goes to can be opened; the file itself never is.
class DownloadItem : public QFrame
{
    Q_OBJECT

public:
    // Follows `download`, which the engine owns.
    explicit DownloadItem(QWebEngineDownloadRequest *download, QWidget *parent = nullptr);
    // A download that could not start: `fileName` and why.
    DownloadItem(const QString &fileName, const QString &failure, QWidget *parent = nullptr);
    // Asks whether to download `fileName`: allowing says allowed() and takes
    // the row away, refusing ends it.
    struct Question {};
    DownloadItem(const QString &fileName, Question, QWidget *parent = nullptr);
    ~DownloadItem() override;

    QString fileName() const;
    QString statusText() const;
    // Still being written.
    bool isRunning() const;
    // Cancels a running download, or refuses what the row asks.
    void cancel();
    bool isAsking() const { return m_asking; }
    // The running download was paused for `why`: the row asks whether to go
    // on (继续下载) or cancel.
    void askToGoOn(const QString &why);
    bool isHeld() const { return !m_heldFor.isEmpty(); }
    // Done one way or another: only its line and the remove button are left.
    bool hasEnded() const { return m_ended; }

protected:
    void resizeEvent(QResizeEvent *event) override;

signals:
    void allowed();
    // The player said to go on with a held download.
    void goOnAllowed();
    // The question is over: allowed, refused, or its row gone.
    void questionEnded();

    void removeRequested();

private:
    void setUpButtons();
    void showState();
    void showFileName(const QString &name);
    void elideFileName();
    void end(const QString &status);
    void openFolder();
    void allow();

    std::unique_ptr<Ui::DownloadItem> m_ui;
    QPointer<QWebEngineDownloadRequest> m_download;
    QString m_folder;
    // The whole name; the label shows what fits.
    QString m_fileName;
    // Why the running download is held, while it is.
    QString m_heldFor;
    bool m_ended = false;
    bool m_asking = false;
};
