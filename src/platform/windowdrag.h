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

// Ends a drag handed over by startSystemDrag whose button came back up to
// the window: the window manager had not taken the pointer yet, and one that
// takes it now would wait for a release that already happened, holding the
// pointer and the keys. Harmless when nothing of the kind is going on.
void cancelSystemDrag(QWindow *window);
