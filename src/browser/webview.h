#pragma once

#include <QWebEngineView>

class ClientProfile;
class WebPage;

// The client's browser control: a view on a WebPage of the client's profile.
// Its context menu offers only the editing entries that apply where the user
// clicked; no navigation, reload, save or source entries. Its page does not
// zoom: the lobby is laid out for its panel and a game for its canvas, and
// an accidental Ctrl+wheel or pinch would leave them no longer fitting, so
// the engine never sees either (the engine has no zoom keys of its own).
class WebView : public QWebEngineView
{
    Q_OBJECT

public:
    explicit WebView(ClientProfile &profile, QWidget *parent = nullptr);

    WebPage *webPage() const { return m_page; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WebPage *m_page;
};
