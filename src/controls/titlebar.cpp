#include "controls/titlebar.h"

#include "controls/artworkpicture.h"

#include "core/titletiles.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

const QColor BarColour(0x80, 0x00, 0x00);

} // namespace

TitleBar::TitleBar(QWidget *parent)
    : QWidget(parent)
    , m_tile(loadArtwork(u":/artwork/game/title-tile.bmp"_s, devicePixelRatioF()))
{
}

void TitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), BarColour);
    if (m_tile.isNull())
        return;
    // Each rectangle starts at a multiple of the tile width, so the brush
    // (anchored at the bar's origin) shows one whole copy per rectangle. The
    // width in points: a 2x tile has twice the pixels, the brush draws it at
    // its ratio.
    const QBrush brush(m_tile);
    const int tileWidth = qRound(m_tile.deviceIndependentSize().width());
    for (const QRect &tileRect : titleTileRects(width(), tileWidth))
        painter.fillRect(tileRect, brush);
}
