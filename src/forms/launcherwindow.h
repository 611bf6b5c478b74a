#pragma once

#include "app/channeltable.h"
#include "forms/windowdragger.h"

#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <memory>

namespace Ui {
class LauncherWindow;
}

class ClientProfile;
class GameWindow;
class WebView;

// The first window the player sees: the operator's lobby page inside the
// shaped launcher artwork, with a close button and four links to the
// operator's site. The background drags the window.
class LauncherWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize ClientSize{1134, 691};

    LauncherWindow(const ChannelConfig &channel, ClientProfile &profile, QWidget *parent = nullptr);
    ~LauncherWindow() override;

    WebView *browser() const { return m_browser; }

    // The window the lobby hands the game to; its keys (F5, F9) act from the
    // launcher too. The launcher does not own it.
    void setGameWindow(GameWindow *game);

    // Centres the window on its screen the first time it is shown.
    void setVisible(bool visible) override;

    // The window's shape: the background's opaque area, as drawn at the
    // window's size, united with every control so that none is cut.
    static QRegion shapeFor(const QImage &background, QSize size, const QList<QRect> &controls);

signals:
    // The player closed the launcher: the client ends.
    void exitRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setUpSkins();
    void startLobby();
    void adaptDocument();
    // Lets the engine free the blank page's renderer while the launcher is away.
    void followRecommendedState();
    // Hands the game over when `address` asks for it; true when it did.
    bool handOff(const QString &address, const QUrl &sender);
    void openLink(QString ChannelEntry::*address);
    void navigateToTestAddress();
    QList<QRect> controlRects() const;

    std::unique_ptr<Ui::LauncherWindow> m_ui;
    ChannelConfig m_channel;
    WebView *m_browser;
    GameWindow *m_game = nullptr;
    QPixmap m_background;
    WindowDragger m_dragger;
    bool m_centred = false;
    // A hand-off blanked the page, and it was neither shown nor used since.
    bool m_restAfterHandOff = false;
    int m_restTries = 0;
};
