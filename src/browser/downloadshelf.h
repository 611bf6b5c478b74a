#pragma once

#include <QList>
#include <QWidget>

class DownloadItem;
class QVBoxLayout;
class QWebEngineDownloadRequest;

// The downloads of a window, newest last; shown while it holds any. At the
// foot of a pop-up, or a small window of its own for the downloads of the
// launcher's and the game's pages.
class DownloadShelf : public QWidget
{
    Q_OBJECT

public:
    explicit DownloadShelf(QWidget *parent = nullptr);

    DownloadItem *add(QWebEngineDownloadRequest *download);
    // A download that could not start, and why.
    DownloadItem *addFailure(const QString &fileName, const QString &failure);
    QList<DownloadItem *> items() const;

private:
    DownloadItem *append(DownloadItem *item);
    void remove(DownloadItem *item);

    QVBoxLayout *m_layout;
    QList<DownloadItem *> m_items;
};
