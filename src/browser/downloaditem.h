#pragma once

#include <QFrame>
#include <QPointer>

#include <memory>

namespace Ui {
class DownloadItem;
}

class QWebEngineDownloadRequest;

// One download as the player follows it: the file's name, a progress bar and
// a cancel button while it runs, then a line that says how it ended. The
// folder it goes to can be opened; the file itself never is.
class DownloadItem : public QFrame
{
    Q_OBJECT

public:
    // Follows `download`, which the engine owns.
    explicit DownloadItem(QWebEngineDownloadRequest *download, QWidget *parent = nullptr);
    // A download that could not start: `fileName` and why.
    DownloadItem(const QString &fileName, const QString &failure, QWidget *parent = nullptr);
    ~DownloadItem() override;

    QString fileName() const;
    QString statusText() const;
    // Still being written.
    bool isRunning() const;
    void cancel();

signals:
    void removeRequested();

private:
    void setUpButtons();
    void update();
    void end(const QString &status);
    void openFolder();

    std::unique_ptr<Ui::DownloadItem> m_ui;
    QPointer<QWebEngineDownloadRequest> m_download;
    QString m_folder;
    bool m_ended = false;
};
