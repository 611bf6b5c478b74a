#pragma once

#include <Qt>

// What the client does with a key press in its own windows (the launcher,
// the game window and the cache-clean dialog), before the window or its page
// sees it.
enum class KeyAction {
    Pass,         // the window and its page handle the key as usual
    Swallow,      // nobody sees the key
    Refresh,      // reload the game page; the key goes no further
    HideToTray,   // hide the game window to the tray; the key goes no further
    ShowFromTray, // bring the game window back; the key goes no further
    LeaveFullScreen, // the game window and its page leave full screen; the key goes no further
};

// What the client knows of the game when a key arrives.
struct GameKeyState
{
    bool gameLoaded = false;
    // False while the game window is hidden to the tray.
    bool gameShown = true;
    // The key was pressed in the game window while it is full screen.
    bool inFullScreenGame = false;
};

// A held key acts once: its auto-repeats are swallowed, not acted on again.
KeyAction keyAction(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, const GameKeyState &game);
