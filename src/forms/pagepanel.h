#pragma once

#include <QFrame>
#include <QPointer>

class PageKeeper;
class PageOwner;
class PageNotices;
class QProgressBar;
class WebPage;
class WebView;

// The area of a window that shows a page: the view, filling it exactly, a
// load bar, and what the page's keeper reports (an error view with a retry
// button, a notice that the page does not answer), so that the player is
// never left in front of an empty panel. An adapted page stays hidden until
// its first document is loaded.
class PagePanel : public QFrame
{
    Q_OBJECT

public:
    explicit PagePanel(QWidget *parent = nullptr);
    ~PagePanel() override;

    // How the panel treats the page's documents. Adapted: the client's own
    // pages, shown once their first document is loaded, without scroll bars
    // or body border, their title told. AsServed: shown at once as the
    // server wrote them (a browser window's).
    enum class Documents { Adapted, AsServed };

    // Shows `owner`'s page and what its keeper reports; call once, before
    // anything else.
    void host(PageOwner &owner, Documents documents = Documents::Adapted);
    WebView *view() const;
    WebPage *page() const;
    // What keeps the page going.
    PageKeeper *keeper() const { return m_keeper; }

    QWidget *errorView() const;

    // Places the view over the panel (and out of sight, left of it, while
    // asked to) and the load bar and error view with it.
    void fitBrowser();
    void setViewOutOfSight(bool outOfSight);
    // The page was left: the view and its load bar hide until an adapted
    // page's next document is loaded.
    void hideUntilLoaded();

signals:
    // The document's title, read when a loaded document has been adapted.
    void titleChanged(const QString &title);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUpLoadBar();
    void showKeeperReports();
    void adaptDocument();

    Documents m_documents = Documents::Adapted;
    // Gone with the panel, or earlier with its owner.
    QPointer<WebView> m_view;
    QProgressBar *m_loadProgress = nullptr;
    PageKeeper *m_keeper = nullptr;
    PageNotices *m_notices = nullptr;
    bool m_outOfSight = false;
};
