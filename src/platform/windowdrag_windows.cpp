#include "platform/windowdrag.h"

#include <QWindow>

bool startSystemDrag(QWindow *window, HitArea area, QPoint anchor)
{
    Q_UNUSED(anchor);
    if (!window)
        return false;
    // Qt's Windows platform releases the mouse capture and posts the window
    // WM_SYSCOMMAND with SC_MOVE | HTCAPTION (SC_SIZE with the edge's WMSZ_
    // code for a resize): the system's own interactive move or size, as a
    // drag on a caption or frame starts it. It takes the pointer's position
    // when it starts.
    return area == HitArea::Caption ? window->startSystemMove() : window->startSystemResize(edgesFor(area));
}

void cancelSystemDrag(QWindow *window)
{
    // The system's move loop runs inside the window's own message loop and
    // ends with the button's release there: nothing can be left waiting.
    Q_UNUSED(window);
}
