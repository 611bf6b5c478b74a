#pragma once

#include "core/hittest.h"

#include <QPoint>

class QWindow;

// Hands the move (Caption) or the resize by an edge or corner of `window`
// to the system's window manager, which then follows the pointer, snaps and
// respects other windows. `anchor` is the pointer position the window's
// place stands for now (the window manager carries on from there, where it
// takes a position at all). False when it refuses: the window then follows
// the pointer itself.
bool startSystemDrag(QWindow *window, HitArea area, QPoint anchor);
