#pragma once

#include "core/channeltable.h"

#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <memory>

namespace Ui {
class LauncherWindow;
}

class ClientProfile;
class GameHandOff;
class QLabel;
class HostStrip;
class WebView;

// The first window the player sees: the operator's lobby page inside the
// shaped launcher artwork, with a close button and four links to the
// operator's site. The background drags the window. It hides when the lobby
// hands the game over. The lobby area shows the operator's pages, and other
// sites only where the lobby itself went, under a strip that names the site.
class LauncherWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize ClientSize{1134, 691};

    LauncherWindow(const ChannelConfig &channel, ClientProfile &profile, QWidget *parent = nullptr);
    ~LauncherWindow() override;

    WebView *browser() const;
    // Says when the lobby asks for the game.
    GameHandOff *handOff() const { return m_handOff; }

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
    void adaptDocument();
    void openLink(QString ChannelEntry::*address);
    void navigateToTestAddress();
    void guardLobby();
    void showHostOf(const QUrl &url);
    QList<QRect> controlRects() const;

    std::unique_ptr<Ui::LauncherWindow> m_ui;
    ChannelConfig m_channel;
    GameHandOff *m_handOff;
    // Says which site the lobby area shows when it is not the operator's.
    HostStrip *m_hostStrip = nullptr;
    QPixmap m_background;
    bool m_centred = false;
};
