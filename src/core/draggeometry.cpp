/*
 * Turns pointer travel into a new window rectangle: a caption drag shifts it whole, any other area
 * moves only the edges that edgesFor names. dragAnchor then measures how far those edges really
 * went.
 */
#include "core/draggeometry.h"

QRect draggedGeometry(HitArea area, QRect start, QSize minimum, QPoint travel)
{
    if (area == HitArea::Caption)
        return start.translated(travel);

    QRect geometry = start;
    const Qt::Edges edges = edgesFor(area);
    // The opposite edge stays put and bounds the move: with left 100, right 299 and a minimum
    // width of 150, left stops at 299 + 1 - 150 = 150. QRect::right() is left + width - 1, hence
    // the 1.
    if (edges & Qt::LeftEdge)
        geometry.setLeft(qMin(start.left() + travel.x(), start.right() + 1 - minimum.width()));
    if (edges & Qt::RightEdge)
        geometry.setRight(qMax(start.right() + travel.x(), start.left() - 1 + minimum.width()));
    if (edges & Qt::TopEdge)
        geometry.setTop(qMin(start.top() + travel.y(), start.bottom() + 1 - minimum.height()));
    if (edges & Qt::BottomEdge)
        geometry.setBottom(qMax(start.bottom() + travel.y(), start.top() - 1 + minimum.height()));
    return geometry;
}

QPoint dragAnchor(HitArea area, QRect start, QRect geometry, QPoint pressPos, QPoint travel)
{
    QPoint anchor = pressPos + travel;
    const Qt::Edges edges = edgesFor(area);
    if (edges & Qt::LeftEdge)
        anchor.setX(pressPos.x() + geometry.left() - start.left());
    if (edges & Qt::RightEdge)
        anchor.setX(pressPos.x() + geometry.right() - start.right());
    if (edges & Qt::TopEdge)
        anchor.setY(pressPos.y() + geometry.top() - start.top());
    if (edges & Qt::BottomEdge)
        anchor.setY(pressPos.y() + geometry.bottom() - start.bottom());
    return anchor;
}
