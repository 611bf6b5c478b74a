#pragma once

#include "core/channeltable.h"

#include <QObject>
#include <QUrl>

class WebView;

// Watches the lobby's navigations for the game's address. When the lobby
// asks for the game it says so (`gameRequested`, then `handedOver` once the
// lobby has let go); refusals are logged under quelvard.handoff. Outside
// channel 1 the lobby is left on a blank page (`lobbyLeftBlank`).
class GameHandOff : public QObject
{
    Q_OBJECT

public:
    GameHandOff(const ChannelConfig &channel, WebView *lobby);

signals:
    // The game's address; the lobby has stopped and no longer shows itself.
    void gameRequested(const QString &gameAddress);
    // Sent right after gameRequested: the launcher's part is done.
    void handedOver();
    // Sent last, when the lobby was left on a blank page: it may rest.
    void lobbyLeftBlank();

private:
    // Hands the game over when `address` asks for it; true when it did.
    bool take(const QString &address, const QUrl &sender);

    ChannelConfig m_channel;
    WebView *m_lobby;
};
