#pragma once

#include "browser/pageowner.h"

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
};
