#include "browser/playerinput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

PlayerInput::PlayerInput(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

PlayerInput::~PlayerInput()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool PlayerInput::isRecentIn(const QWidget *window, std::chrono::milliseconds within) const
{
    return window && m_window == window && m_since.isValid()
        && m_since.elapsed() <= within.count();
}

bool PlayerInput::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        if (watched->isWidgetType()) {
            m_window = static_cast<QWidget *>(watched)->window();
            m_since.start();
        }
        break;
    default:
        break;
    }
    return false;
}
