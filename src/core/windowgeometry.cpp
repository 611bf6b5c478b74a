#include "core/windowgeometry.h"

#include <QtGlobal>

namespace {

// Four fifths, rounded down; 64-bit so that no size can overflow the product.
int fourFifths(int length)
{
    const qint64 scaled = qint64(length) * 4;
    // Division rounds toward zero; a negative length (never a real work area)
    // must still round down.
    qint64 result = scaled / 5;
    if (scaled % 5 != 0 && scaled < 0)
        --result;
    return int(result);
}

} // namespace

QSize restoredSize(QSize workArea)
{
    return QSize(fourFifths(workArea.width()), fourFifths(workArea.height()))
        .expandedTo(MinimumWindowSize);
}

QRect centredIn(QSize size, QRect area)
{
    // Integer division truncates toward zero, also for a negative difference:
    // a 559 px high area puts a 600 px window 20 px above it, not 21.
    const int left = area.left() + (area.width() - size.width()) / 2;
    const int top = area.top() + (area.height() - size.height()) / 2;
    return QRect(QPoint(left, top), size);
}

QRect restoredGeometry(QRect workArea)
{
    return centredIn(restoredSize(workArea.size()), workArea);
}

QRect maximizedGeometry(QRect workArea)
{
    return QRect(workArea.topLeft(), workArea.size().expandedTo(MinimumWindowSize));
}

QPoint firstShowPosition(QRect frame, QRect workArea)
{
    return QPoint(qMax(frame.left(), workArea.left()), qMax(frame.top(), workArea.top()));
}

QPoint firstShowPosition(QSize size, QRect workArea)
{
    return firstShowPosition(centredIn(size, workArea), workArea);
}
