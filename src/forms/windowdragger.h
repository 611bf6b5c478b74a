#pragma once

#include "forms/hittest.h"

#include <QPoint>
#include <QRect>

class QWidget;

// Moves and resizes a frameless window from the areas its hit test names.
// The window manager does it where it can (it then also snaps and respects
// other windows); where it refuses, the window follows the mouse itself.
//
// The drag begins once the mouse has travelled the drag distance with the
// button held, not on the press, so that a double click stays a double click.
// The window first goes where that travel puts it, then the window manager
// carries on from there: the window ends where the pointer says either way.
class WindowDragger
{
public:
    explicit WindowDragger(QWidget *window);

    // A left-button press at `globalPos` on `area`.
    void press(HitArea area, QPoint globalPos);
    // Mouse moved with the button held; true while a press or drag of ours
    // is going on.
    bool move(QPoint globalPos);
    void release();

private:
    // Places the window where the pointer's travel since the press puts it;
    // answers the pointer position that placement stands for.
    QPoint follow(QPoint globalPos);
    bool startSystemDrag(HitArea area, QPoint anchor);

    QWidget *m_window;
    HitArea m_pressedArea = HitArea::Client;
    HitArea m_draggedArea = HitArea::Client;
    QPoint m_pressPos;
    QRect m_startGeometry;
};
