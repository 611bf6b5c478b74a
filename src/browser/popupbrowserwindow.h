#pragma once

#include <QWidget>

class ClientProfile;
class QLabel;
class WebPage;
class WebView;

// A browser window for pages that a page opens (the operator's site, recharge,
// forum, a game's own pop-ups). It shares the client's profile, so the player
// stays logged in, and shows the host the page comes from, since there is no
// address bar.
class PopupBrowserWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PopupBrowserWindow(ClientProfile &profile, QWidget *parent = nullptr);

    WebPage *page() const;
    QString hostText() const;

private:
    void showHost(const QUrl &url);

    QLabel *m_hostLabel;
    WebView *m_view;
};
