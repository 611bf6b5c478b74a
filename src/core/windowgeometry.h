#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The game window never gets smaller than this, in either mode.
inline constexpr QSize MinimumWindowSize{800, 600};

// Restored mode takes four fifths of the work area, rounded down, then
// raised to the minimum size.
QSize restoredSize(QSize workArea);

// The restored size centred in the work area, origin included (taskbar at the
// top or left, a second screen). On a work area smaller than the minimum the
// window reaches past its left or top edge; the offset truncates toward zero.
QRect restoredGeometry(QRect workArea);

// `size` centred in `area`, origin included; an offset that is not whole
// truncates toward zero, also where the window is larger than the area.
QRect centredIn(QSize size, QRect area);

// Maximized mode covers the work area, never below the minimum size.
QRect maximizedGeometry(QRect workArea);

// Where a window first appears: a position left of or above the work area is
// moved to that edge so the title bar can be reached. Right and bottom
// overhangs are left as they are.
QPoint firstShowPosition(QRect frame, QRect workArea);
// Where a window of `size` first appears: centred in the work area, then
// kept from its left and top edges as above.
QPoint firstShowPosition(QSize size, QRect workArea);
