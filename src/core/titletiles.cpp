#include "core/titletiles.h"

#include <QtGlobal>

QList<QRect> titleTileRects(int clientWidth, int tileWidth)
{
    QList<QRect> rects;
    if (clientWidth <= 0 || tileWidth <= 0)
        return rects;

    // 64-bit positions: k * tileWidth may pass INT_MAX for huge tiles.
    for (qint64 left = 0; left < clientWidth && rects.size() < MaxTitleTiles;
         left += tileWidth) {
        const qint64 right = qMin<qint64>(left + tileWidth, clientWidth);
        rects.append(QRect(int(left), 0, int(right - left), TitleTileHeight));
    }
    return rects;
}
