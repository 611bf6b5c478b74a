/*
 * Maps a pointer position on a frameless window to an area, and the area to the edges it resizes
 * and the cursor it shows. hitPoint gives the whole point that launcherHitTest and gameHitTest
 * take; edgesFor and cursorFor work from the area they return. The order of the tests is part of
 * the rules: the first that matches wins, so corners come before sides and sides before the
 * caption.
 */
#include "core/hittest.h"

#include <QtMath>

// The rules are written with left/top/width/height on purpose: QRect::right()
// and bottom() are one less than left + width and top + height.

QPoint hitPoint(QPointF position)
{
    return QPoint(qFloor(position.x()), qFloor(position.y()));
}

namespace {

// The pointer and the frame in the names the rules use.
struct Hit
{
    int x, y, l, t, w, h;
    static Hit of(QPoint cursor, QRect frame)
    {
        return {cursor.x(), cursor.y(), frame.left(), frame.top(), frame.width(), frame.height()};
    }
};

} // namespace

HitArea launcherHitTest(QPoint cursor, QRect frame)
{
    const auto [x, y, l, t, w, h] = Hit::of(cursor, frame);
    // With left 100 and width 800, r is 898: columns 898 and 899 resize, and so does a point
    // further right, as the tests set no upper bound.
    const int r = l + w - 2;
    const int b = t + h - 2;

    if (x >= r && y >= b)
        return HitArea::BottomRight;
    if (x >= r)
        return HitArea::Right;
    if (y >= b)
        return HitArea::Bottom;
    if (l <= x && x <= l + w && t <= y && y <= t + h)
        return HitArea::Caption;
    return HitArea::Client;
}

HitArea gameHitTest(QPoint cursor, QRect frame, bool maximized)
{
    constexpr int Border = 2;
    constexpr int TitleHeight = 30;

    const auto [x, y, l, t, w, h] = Hit::of(cursor, frame);

    const bool atRight = x >= l + w - Border;
    const bool atBottom = y >= t + h - Border;
    // Also true left of the frame, which is why the Left test further down asks for l <= x as
    // well.
    const bool nearLeft = x <= l + Border;
    const bool nearTop = y <= t + Border;

    if (atRight && atBottom)
        return HitArea::BottomRight;
    if (nearLeft && atBottom)
        return HitArea::BottomLeft;
    if (nearLeft && nearTop)
        return HitArea::TopLeft;
    if (atRight && nearTop)
        return HitArea::TopRight;
    if (atRight)
        return HitArea::Right;
    if (atBottom)
        return HitArea::Bottom;
    if (l <= x && nearLeft)
        return HitArea::Left;
    // The top row itself moves the window rather than resizing it.
    if (t < y && nearTop)
        return HitArea::Top;
    // The Top test has already taken rows t + 1 and t + 2, so between the corners the strip holds
    // row t and rows t + 3 to t + 30. In a maximized window those points are Client.
    if (!maximized && l <= x && x <= l + w && t <= y && y <= t + TitleHeight)
        return HitArea::Caption;
    return HitArea::Client;
}

Qt::Edges edgesFor(HitArea area)
{
    switch (area) {
    case HitArea::Left:
        return Qt::LeftEdge;
    case HitArea::Right:
        return Qt::RightEdge;
    case HitArea::Top:
        return Qt::TopEdge;
    case HitArea::Bottom:
        return Qt::BottomEdge;
    case HitArea::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case HitArea::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case HitArea::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case HitArea::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    case HitArea::Client:
    case HitArea::Caption:
        break;
    }
    return {};
}

Qt::CursorShape cursorFor(HitArea area)
{
    // The cursor says which edges the area resizes.
    const Qt::Edges edges = edgesFor(area);
    const bool sideways = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool upDown = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (sideways && upDown) {
        // Opposite corners share a diagonal: top left and bottom right take the falling one, the
        // other two the rising one.
        const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (sideways)
        return Qt::SizeHorCursor;
    if (upDown)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}
