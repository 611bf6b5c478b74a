#pragma once

#include <QRect>

class QWidget;

// Where a window first appears: centred in its area (firstShowPosition),
// placed before the window is mapped, since a move right after mapping
// races the window manager, which may leave Qt with a stale window position.
class FirstShow
{
public:
    // Call from setVisible(true): moves `window` the first time only, and
    // only where `area` is known.
    void place(QWidget *window, const QRect &area);
    bool isDone() const { return m_done; }

private:
    bool m_done = false;
};

// The available area of the screen that holds `window`; empty without one.
QRect screenArea(const QWidget *window);
