#pragma once

#include "core/channeltable.h"
#include "forms/firstshow.h"

#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <memory>

namespace Ui {
class LauncherWindow;
}

class LobbyPage;
class QLabel;
class HostStrip;
class WebView;

// The first window the player sees: the operator's lobby page inside the
// shaped launcher artwork, with a close button and four links to the
// operator's site. The background drags the window. The lobby area shows
// the lobby's page, under a strip that names the site when the lobby shows
// one that is not the operator's.
class LauncherWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize ClientSize{1134, 691};

    explicit LauncherWindow(std::unique_ptr<LobbyPage> lobby, QWidget *parent = nullptr);
    ~LauncherWindow() override;

    WebView *browser() const;
    LobbyPage &lobby() const { return *m_lobby; }

    // The player came back from the game: the lobby loads afresh, as at the
    // start, and the window shows again.
    void returnToLobby();

    // Centres the window on its screen the first time it is shown.
    void setVisible(bool visible) override;

    // The window's shape: the background's opaque area, as drawn at the
    // window's size (in points, whatever the picture's density), united with
    // every control so that none is cut.
    static QRegion shapeFor(const QImage &background, QSize size, const QList<QRect> &controls);

signals:
    // The player closed the launcher: the client ends.
    void exitRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setUpSkins();
    void startLobby();
    void setUpHostStrip();
    void showSite(const QString &site, const QString &host);
    QList<QRect> controlRects() const;

    std::unique_ptr<Ui::LauncherWindow> m_ui;
    std::unique_ptr<LobbyPage> m_lobby;
    // Says which site the lobby area shows when it is not the operator's.
    HostStrip *m_hostStrip = nullptr;
    QPixmap m_background;
    FirstShow m_firstShow;
};
