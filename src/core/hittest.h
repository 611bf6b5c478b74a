#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <Qt>

// What a point of a frameless window stands for. Client means no rule
// claimed the point: the window handles it as ordinary content.
enum class HitArea {
    Client,
    Caption,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// The point of the window grid a pointer position falls in. Above a device
// pixel ratio of 1 the pointer sits between whole points: rounding would hand
// the right or lower half of a point to the next one (and truncation would do
// so left of or above the screen origin); flooring keeps every device pixel
// with the point that covers it.
QPoint hitPoint(QPointF position);

// The launcher: its two rightmost columns and two bottom rows resize, every
// other point of the window drags it. `frame` is the outer geometry in screen
// coordinates, `cursor` the screen position (both may be negative on a screen
// left of or above the primary one).
HitArea launcherHitTest(QPoint cursor, QRect frame);

// The game window: a 2 px frame resizes on all sides and corners; the 30 px
// title strip drags, but only while the window is not maximized. The very top
// row is a caption row, not a top edge.
HitArea gameHitTest(QPoint cursor, QRect frame, bool maximized);

// The edges to hand to QWindow::startSystemResize; empty for Client and Caption.
Qt::Edges edgesFor(HitArea area);

// The cursor to show while hovering an area.
Qt::CursorShape cursorFor(HitArea area);
