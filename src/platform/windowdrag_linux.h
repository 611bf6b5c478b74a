#pragma once

#include "core/hittest.h"

// The direction of an X11 window manager's move-resize request
// (_NET_WM_MOVERESIZE): 0 to 7 for the corners and edges clockwise from the
// top left, 8 for a move; -1 for Client.
int moveResizeDirection(HitArea area);
