#include "core/keydecision.h"

KeyAction keyAction(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, const GameKeyState &game)
{
    const auto [gameLoaded, gameShown, inFullScreenGame] = game;
    switch (key) {
    case Qt::Key_Escape:
        // The engine leaves full screen only when the page asks: Escape is
        // the player's way out, as in a browser. Otherwise it is the page's.
        if (!inFullScreenGame)
            return KeyAction::Pass;
        return autoRepeat ? KeyAction::Swallow : KeyAction::LeaveFullScreen;
    case Qt::Key_N:
        // Ctrl+N would open a window of the page outside the client.
        return modifiers.testFlag(Qt::ControlModifier) ? KeyAction::Swallow : KeyAction::Pass;
    case Qt::Key_F5:
        return autoRepeat ? KeyAction::Swallow : KeyAction::Refresh;
    case Qt::Key_F9:
        if (!gameLoaded)
            return KeyAction::Pass;
        if (autoRepeat)
            return KeyAction::Swallow;
        return gameShown ? KeyAction::HideToTray : KeyAction::ShowFromTray;
    default:
        // Enter among them: always the window's and the page's own.
        return KeyAction::Pass;
    }
}
