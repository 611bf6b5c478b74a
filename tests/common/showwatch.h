#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>

// Sees each time `widget` is shown while it lives: `seen` from then on, and
// `shown` called if given.
class ShowWatch : public QObject
{
public:
    explicit ShowWatch(QWidget *widget, std::function<void()> shown = {})
        : m_shown(std::move(shown))
    {
        widget->installEventFilter(this);
    }

    bool seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            seen = true;
            if (m_shown)
                m_shown();
        }
        return false;
    }

private:
    std::function<void()> m_shown;
};
