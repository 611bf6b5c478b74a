#pragma once

#include <QList>
#include <QWidget>

class DownloadItem;
class QScrollArea;
class QVBoxLayout;
class QWebEngineDownloadRequest;

// The downloads of a window, newest last; shown while it holds any. At the
// foot of a pop-up, or a small window of its own for the downloads of the
// launcher's and the game's pages. However many there are, it shows a few
// rows and scrolls to the rest, the newest in sight.
//
// As a window of its own it never takes the keyboard from the window the
// player is in, and closing it while downloads run asks whether to cancel
// them: a download never runs without a row the player can see.
class DownloadShelf : public QWidget
{
    Q_OBJECT

public:
    // The rows shown at once; more scroll.
    static constexpr int VisibleRows = 3;
    // Rows of ended downloads kept; older ones go.
    static constexpr int MaxEndedRows = 50;

    explicit DownloadShelf(QWidget *parent = nullptr);

    DownloadItem *add(QWebEngineDownloadRequest *download);
    // A download that could not start, and why.
    DownloadItem *addFailure(const QString &fileName, const QString &failure);
    // The question whether to download `fileName`.
    DownloadItem *addQuestion(const QString &fileName);
    QList<DownloadItem *> items() const;
    bool hasRunning() const;
    // Whether `window` (this one, or the pop-up it sits in) may close now.
    // While downloads run it asks instead whether to cancel them, and closes
    // `window` once the player says so.
    bool mayClose(QWidget *window);

    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    DownloadItem *append(DownloadItem *item);
    void remove(DownloadItem *item);
    void removeOldEnded();

    QScrollArea *m_scroll;
    QVBoxLayout *m_layout;
    QList<DownloadItem *> m_items;
    bool m_closingAnyway = false;
    bool m_followNewest = true;
};
