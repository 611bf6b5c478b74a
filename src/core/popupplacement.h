#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

// The page area of a pop-up whose page asks for no size (the link buttons').
inline constexpr QSize DefaultPopupPageSize{1024, 720};
// A page may ask for less, but gets at least this; only a smaller work area
// makes it smaller.
inline constexpr QSize MinimumPopupPageSize{320, 240};
// A further pop-up opens this far right of and below the one in its place.
inline constexpr int PopupCascadeStep = 32;

// The frame a pop-up window opens with, always inside `workArea` (the work
// area of the screen that holds the window whose page opened it):
// - its page gets the size `requestedPage` asks for, or the default when it
//   asks for none; the frame adds `chrome` (the window manager's frame and the
//   window's own strips) and is never larger than the work area;
// - it is centred on the work area: the position a page asks for is not used,
//   as pages compute it for screens other than the player's;
// - where one of `openFrames` already lies (within half a step), it moves down
//   and right by a step, as often as needed; what would then run past the
//   right or bottom edge is cut off, down to the minimum size.
QRect popupFrame(QRect workArea, QRect requestedPage, QMargins chrome, const QList<QRect> &openFrames);

// `frame` brought inside `workArea`: what runs past the right or bottom edge
// is cut off, down to `smallest`; only then, or where it lies left of or
// above the work area, is it moved. Without `smallest` it is moved rather
// than cut, and cut only where it is larger than the work area.
QRect keptInside(QRect frame, QRect workArea, QSize smallest = QSize());
