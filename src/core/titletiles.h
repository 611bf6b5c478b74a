#pragma once

#include <QList>
#include <QRect>

// Height of the title strip the tile covers, whatever the picture's height.
inline constexpr int TitleTileHeight = 30;
// A bar wider than this many tiles keeps its plain colour past the last one.
inline constexpr int MaxTitleTiles = 401;

// The rectangles the title tile fills, left to right from x = 0: each starts
// at a multiple of the tile width and the last is cut at the client width.
// No rectangles for an empty bar or a tile without width.
QList<QRect> titleTileRects(int clientWidth, int tileWidth);
