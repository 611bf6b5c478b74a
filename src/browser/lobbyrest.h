#pragma once

#include <QObject>

#include <functional>

class WebPage;

// Lets the engine freeze and then discard the lobby's blank page that a
// hand-off left behind while the lobby's window is away, so its renderer
// does not stay for nothing. A load, a navigation, or the lobby shown again
// puts the page back in use until the next hand-off.
class LobbyRest : public QObject
{
    Q_OBJECT

public:
    // Made a child of `lobby`; `lobbyShown` says whether its window shows it.
    LobbyRest(WebPage *lobby, std::function<bool()> lobbyShown);

    // The hand-off has left the page on its blank document: put it to rest
    // as the engine recommends, once that document is committed.
    void restAfterHandOff();

private:
    void followRecommendedState();

    WebPage *m_lobby;
    std::function<bool()> m_lobbyShown;
    // A hand-off blanked the page, and it was neither shown nor used since.
    bool m_resting = false;
    int m_tries = 0;
};
