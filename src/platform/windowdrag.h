#pragma once

#include <QPoint>

class QWindow;

// Whether the application runs on X11, where drags go to the window manager
// through startX11MoveResize.
bool isX11();

// Asks an X11 window manager to move or resize `window` (direction as from
// moveResizeDirection) with the pointer, taking `globalPos` as the pointer's
// position now. Qt's own QWindow::startSystemMove/Resize hands the window
// manager the last event's window position mapped through the window's
// current geometry, which is wrong once the window has moved since that
// event. False when the window manager offers no such moves.
bool startX11MoveResize(QWindow *window, int direction, QPoint globalPos);
