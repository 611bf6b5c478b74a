/*
 * Filters the application's events to remember the window and time of the last press, from which
 * sinceLastIn() works out its age.
 */
#include "browser/playerinput.h"

#include "core/anyqobject.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QWidget>

PlayerInput::PlayerInput(QObject *parent)
    : QObject(parent)
    , m_clock([] { return std::chrono::milliseconds(QDeadlineTimer::current().deadline()); })
{
    QCoreApplication::instance()->installEventFilter(this);
}

PlayerInput::~PlayerInput()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void PlayerInput::setClock(Clock clock)
{
    m_clock = std::move(clock);
    // A time read from the old clock means nothing against the new one.
    m_at.reset();
}

std::optional<std::chrono::milliseconds> PlayerInput::sinceLastIn(const QWidget *window) const
{
    // A destroyed window clears m_window, so its old press matches no later window.
    if (!window || m_window != window || !m_at)
        return std::nullopt;
    return m_clock() - *m_at;
}

// Every input event of the application passes here, the engine's too.
QUELVARD_ANY_QOBJECT bool PlayerInput::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        if (watched->isWidgetType()) {
            m_window = static_cast<QWidget *>(watched)->window();
            m_at = m_clock();
        }
        break;
    default:
        break;
    }
    // The press is only noted and still reaches its target.
    return false;
}
