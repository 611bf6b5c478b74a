#include "controls/titlebar.h"

#include "core/titletiles.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

const QColor BarColour(0x80, 0x00, 0x00);

} // namespace

TitleBar::TitleBar(QWidget *parent)
    : QWidget(parent)
    , m_tile(u":/artwork/game/title-tile.bmp"_s)
{
}

void TitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), BarColour);
    if (m_tile.isNull())
        return;
    // Each rectangle starts at a multiple of the tile width, so the brush
    // (anchored at the bar's origin) shows one whole copy per rectangle.
    const QBrush brush(m_tile);
    for (const QRect &tileRect : titleTileRects(width(), m_tile.width()))
        painter.fillRect(tileRect, brush);
}
