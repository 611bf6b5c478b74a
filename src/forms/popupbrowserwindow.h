#pragma once

#include <QMargins>
#include <QWidget>

#include <memory>

class DownloadShelf;
class HostStrip;
class PageKeeper;
class PagePanel;
class PopupPage;
class QLabel;
class WebPage;
class WebView;

// A browser window for pages that a page opens (the operator's site, recharge,
// forum, a game's own pop-ups). It shares the client's profile, so the player
// stays logged in, and shows the host the page comes from and whether the
// connection is secure, since there is no address bar. F5 reloads its page;
// its downloads show at its foot, and closing it while they run asks
// whether to cancel them. It hosts its page in the panel the client's own
// windows use: a failed load gets the error view and is tried again, a page
// whose renderer crashes is reloaded, and one that stops answering gets a
// notice.
//
// It goes only to web addresses. Until its page has shown one, the window
// says it is opening and keeps the view hidden: a blank window that a page
// opened and then sent to a script address would otherwise bring the engine
// down (Qt 6.4), and what such a script writes is no web page.
class PopupBrowserWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PopupBrowserWindow(std::unique_ptr<PopupPage> page, QWidget *parent = nullptr);
    ~PopupBrowserWindow() override;

    WebPage *page() const;
    WebView *view() const;
    DownloadShelf *downloads() const { return m_downloads; }
    PageKeeper *keeper() const;
    QString hostText() const;
    // Whether the page has shown a web page yet.
    bool isShowingPage() const;

    // What the window puts around its page inside its frame: the address
    // strip, and the downloads while there are any.
    QMargins pageMargins() const;
    // Places the window so that its frame, including the window manager's
    // `decoration`, covers `frame`.
    void setFrame(const QRect &frame, const QMargins &decoration);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void updateStrip();
    void showPageOnceWebAddressCommitted();
    void showPage();

    std::unique_ptr<PopupPage> m_page;
    HostStrip *m_hostLabel;
    QLabel *m_opening;
    PagePanel *m_panel;
    DownloadShelf *m_downloads;
};
