#pragma once

#include "forms/hittest.h"

#include <QPoint>
#include <QRect>

class QWidget;

// Moves and resizes a frameless window from the areas its hit test names.
// The window manager does it where it can (it then also snaps and respects
// other windows); where it refuses, the window follows the mouse itself.
class WindowDragger
{
public:
    explicit WindowDragger(QWidget *window);

    // A left-button press at `globalPos` on `area`.
    void press(HitArea area, QPoint globalPos);
    // Mouse moved with the button held; true while a drag of ours is going on.
    bool move(QPoint globalPos);
    void release();

    bool isDragging() const { return m_area != HitArea::Client; }

private:
    QWidget *m_window;
    HitArea m_area = HitArea::Client;
    QPoint m_pressPos;
    QRect m_startGeometry;
};
