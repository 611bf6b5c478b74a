#pragma once

#include <QFrame>

class ClientProfile;
class PageKeeper;
class PageNotices;
class QProgressBar;
class WebPage;
class WebView;

// The area of a window that shows a page: the view, filling it exactly, a
// load bar, and what the page's keeper reports (an error view with a retry
// button, a notice that the page does not answer), so that the player is
// never left in front of an empty panel. The page stays hidden until its first document is
// loaded.
class PagePanel : public QFrame
{
    Q_OBJECT

public:
    explicit PagePanel(QWidget *parent = nullptr);
    ~PagePanel() override;

    // Creates the view on `profile` and the keeper of its page; call once,
    // before anything else. `pageName` names the page in the messages.
    void createView(ClientProfile &profile, const QString &pageName);
    WebView *view() const { return m_view; }
    WebPage *page() const;
    // What keeps the page going.
    PageKeeper *keeper() const { return m_keeper; }

    // Starts the page's renderer process now, on its empty first document:
    // the first navigation takes that process over instead of waiting for a
    // new one.
    void warmUp();

    // Marks the page as in use, then navigates; each call navigates again.
    // Loads are followed only from the first call on.
    void load(const QString &address);
    bool isInUse() const;
    // Loads the current address again as a new navigation (see PageKeeper).
    void refresh();

    QWidget *errorView() const;

    // Places the view over the panel (and out of sight, left of it, while
    // asked to) and the load bar and error view with it.
    void fitBrowser();
    void setViewOutOfSight(bool outOfSight);

signals:
    // The document's title, read when a loaded document has been adapted.
    void titleChanged(const QString &title);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUpLoadBar();
    void showKeeperReports();
    void adaptDocument();

    WebView *m_view = nullptr;
    QProgressBar *m_loadProgress = nullptr;
    PageKeeper *m_keeper = nullptr;
    PageNotices *m_notices = nullptr;
    bool m_outOfSight = false;
};
