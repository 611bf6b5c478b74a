#include "forms/keydecision.h"

KeyAction keyAction(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool gameLoaded,
                    bool gameShown)
{
    switch (key) {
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
