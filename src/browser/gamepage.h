#pragma once

#include "browser/pageowner.h"

class PageRest;

// The game: the page the lobby hands over to, in the game window. It may
// lock the mouse, and its renderer starts early, while the player is still
// in the lobby.
class GamePage : public PageOwner
{
    Q_OBJECT

public:
    explicit GamePage(ClientProfile &profile, QObject *parent = nullptr);

    // Starts the page's renderer process now, on its empty first document:
    // the game's navigation takes that process over instead of waiting for
    // a new one.
    void warmUp();

    // Marks the game as loaded, then navigates; each call navigates again.
    void loadGame(const QString &address) { load(address); }
    bool isGameLoaded() const;
    // The player went back to the lobby: the game's document goes for a blank
    // one, unattended, whose renderer may rest while the view is away; its
    // keeper no longer looks after it until the next loadGame().
    void leave();

private:
    PageRest *m_rest;
};
