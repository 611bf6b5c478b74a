#pragma once

#include "core/hittest.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// Where dragging `area` by `travel` since the press puts a window that
// started at `start`: the caption moves it, an edge or corner moves that
// edge, never making the window smaller than `minimum`.
QRect draggedGeometry(HitArea area, QRect start, QSize minimum, QPoint travel);

// The pointer position that `geometry` (draggedGeometry's answer for
// `travel`) stands for: the pointer itself, except where the minimum size
// held an edge back; there it is the press point carried as far as the edge
// went. The window manager, handed this point, continues from where the
// window is.
QPoint dragAnchor(HitArea area, QRect start, QRect geometry, QPoint pressPos, QPoint travel);
