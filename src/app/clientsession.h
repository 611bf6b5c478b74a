#pragma once

#include "core/channeltable.h"

#include <QObject>

#include <memory>

class ClientDownloads;
class ClientProfile;
class GameWindow;
class KeyFilter;
class LauncherWindow;
class PopupWindows;

// The windows of one run and their wiring: the launcher, shown at once on
// the channel's lobby; the game window, hidden until the lobby hands the game
// over; the pop-up windows their pages open; the downloads their pages start;
// and the client's keys in both. The hand-off: the lobby's page asks for the
// game, the game's page loads it, the game window shows and then the
// launcher hides.
// The product and the tests build a run through this one class.
class ClientSession : public QObject
{
    Q_OBJECT

public:
    ClientSession(const ChannelConfig &channel, ClientProfile &profile);
    ~ClientSession() override;

    LauncherWindow &launcher() const { return *m_launcher; }
    GameWindow &game() const { return *m_game; }
    PopupWindows &popups() const { return *m_popups; }

signals:
    // The player left through one of the windows: the client ends.
    void exitRequested();

private:
    // Gone in the other order: the game window, the launcher, and last the
    // pop-ups, after the pages of both windows that opened them.
    std::unique_ptr<PopupWindows> m_popups;
    std::unique_ptr<LauncherWindow> m_launcher;
    std::unique_ptr<GameWindow> m_game;
    // Gone first, before the windows whose downloads it shows.
    std::unique_ptr<ClientDownloads> m_downloads;
};

// Gives the game window the client's keys (F5, F9, Ctrl+N, Escape in full
// screen), in it and in its cache-clean dialog, and F9 from the whole desktop
// while the window is hidden; cover() more windows with the
// filter it answers, which the game window owns.
KeyFilter *installGameKeys(GameWindow &game);
