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
// button held, not on the press: a double click stays a double click, and the
// window manager is handed a pointer position from a fresh motion event.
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
    bool startSystemDrag(HitArea area);

    QWidget *m_window;
    HitArea m_pressedArea = HitArea::Client;
    HitArea m_draggedArea = HitArea::Client;
    QPoint m_pressPos;
    QRect m_startGeometry;
};
