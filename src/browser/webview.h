#pragma once

#include <QWebEngineView>

class ClientProfile;
class WebPage;

// The client's browser control: a view on a WebPage of the client's profile.
// Its context menu offers only the editing entries that apply where the user
// clicked; no navigation, reload, save or source entries.
class WebView : public QWebEngineView
{
    Q_OBJECT

public:
    explicit WebView(ClientProfile &profile, QWidget *parent = nullptr);

    WebPage *webPage() const { return m_page; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    WebPage *m_page;
};
