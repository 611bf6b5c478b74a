#include "forms/keyfilter.h"

#include "core/anyqobject.h"
#include "core/keydecision.h"

#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

KeyFilter::KeyFilter(StateQuery state, QObject *parent)
    : QObject(parent)
    , m_state(std::move(state))
{
}

void KeyFilter::cover(QWidget *window)
{
    m_windows.append(window);
}

// Every key event of the application passes here, the engine's too.
QUELVARD_ANY_QOBJECT const QWidget *KeyFilter::coveredWindow(const QObject *receiver) const
{
    const QWidget *window = nullptr;
    // What qobject_cast does, here where the check is off.
    if (receiver->isWidgetType()) {
        window = static_cast<const QWidget *>(receiver)->window();
    } else if (receiver->isWindowType()) {
        for (const QPointer<QWidget> &covered : m_windows) {
            if (covered && covered->windowHandle() == receiver)
                return covered;
        }
        return nullptr;
    }
    return window && m_windows.contains(window) ? window : nullptr;
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const QWidget *window = coveredWindow(watched);
    if (!window)
        return false;

    const auto *key = static_cast<QKeyEvent *>(event);
    const GameKeyState game = m_state(window);
    const KeyAction action = keyAction(key->key(), key->modifiers(), key->isAutoRepeat(), game);
    if (action == KeyAction::Pass)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed, so that no shortcut takes it; the press that follows is ours.
        event->accept();
        return true;
    }

    // One press reaches the window first, then the widgets inside it: act
    // on the window's delivery and swallow every one.
    if (watched->isWindowType()) {
        switch (action) {
        case KeyAction::Refresh:
            emit refreshRequested();
            break;
        case KeyAction::HideToTray:
            emit hideToTrayRequested();
            break;
        case KeyAction::ShowFromTray:
            emit showFromTrayRequested();
            break;
        case KeyAction::LeaveFullScreen:
            emit leaveFullScreenRequested();
            break;
        case KeyAction::Pass:
        case KeyAction::Swallow:
            break;
        }
    }
    return true;
}
