/*
 * Draws the pieces of a title bar: a plain strip, a patterned tile, a logo and the window buttons.
 * Each starts from titleBackground(), which colours whole rows through titleRow(), so pieces
 * placed side by side match row for row. Painting is done in points on an image of the given
 * scale, while code that writes pixels directly has to multiply by the scale itself.
 */
#include "titlebar.h"

#include "drawing.h"
#include "lettering.h"

#include <QPolygonF>

using namespace Qt::StringLiterals;

namespace artwork {

namespace {

// The title bar's colour at a height in points: a bright orange top line over
// a dark red gradient. Tile, strip, logo and buttons all use it, so they line
// up. A row of pixels takes the colour at its top edge.
QColor titleRow(qreal y)
{
    if (y < 1)
        return rgb(0xffa438);
    if (y < 2)
        return rgb(0xc4561c);
    // Rows 2 to 29 map to 0 to 1, as 29 - 2 = 27 is also TitleHeight - 3. The first fifth, up to a
    // height of 7.4, darkens faster than the rest, and both parts meet at the same colour, so no
    // step shows.
    const qreal t = (y - 2) / (TitleHeight - 3);
    if (t < 0.2)
        return mix(rgb(0x9a2616), rgb(0x7e1a10), t / 0.2);
    return mix(rgb(0x7e1a10), rgb(0x3e0806), (t - 0.2) / 0.8);
}

} // namespace

QImage titleBackground(int width, int scale)
{
    QImage image = blankImage(width, TitleHeight, Qt::transparent, scale);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Pixel rows are turned back into points: at scale 2, row 3 is height 1.5 and still
        // belongs to the second top line.
        const QRgb c = titleRow(qreal(y) / scale).rgba();
        for (int x = 0; x < image.width(); ++x)
            line[x] = c;
    }
    return image;
}

QImage titleTile(int scale)
{
    QImage image = titleBackground(70, scale);
    QPainter p(&image);
    setupPainter(p);
    // Keeps the pattern off the two bright lines at the top; the grain below starts at row 2 for
    // the same reason.
    p.setClipRect(QRect(0, 2, 70, TitleHeight - 2));
    p.setPen(QPen(rgb(0x000000, 34), 1));
    // Diamonds 35 wide fit twice into the 70 points. The ones at -35 and 70 lie outside and only
    // touch the edges, but their strokes reach in, so the left and right edges match when the tile
    // repeats.
    for (int k = -1; k <= 2; ++k) {
        const qreal x = k * 35.0;
        p.drawPolygon(QPolygonF({ QPointF(x + 17.5, 4), QPointF(x + 35, 16), QPointF(x + 17.5, 28),
                                  QPointF(x, 16) }));
    }
    p.setPen(QPen(rgb(0xffb070, 22), 1));
    for (int k = -1; k <= 2; ++k) {
        const qreal x = k * 35.0;
        // One point inside the dark diamond, which gives the pattern a faint light inner edge.
        p.drawPolygon(QPolygonF({ QPointF(x + 17.5, 5), QPointF(x + 34, 16), QPointF(x + 17.5, 27),
                                  QPointF(x + 1, 16) }));
    }
    // The painter must be finished before the pixels are changed directly.
    p.end();
    // The grain is one shade a point, drawn in the same order at every density.
    Noise noise(0x7117e5u);
    for (int y = 2; y < TitleHeight; ++y) {
        for (int x = 0; x < 70; ++x) {
            // Gives -2 to 2, taken once per point and then spread over a block of scale by scale
            // pixels. Taking it inside the inner loops would use up more noise at scale 2 and give
            // that picture a different grain.
            const int grain = int(noise.next() % 5) - 2;
            for (int dy = 0; dy < scale; ++dy) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y * scale + dy));
                for (int dx = 0; dx < scale; ++dx) {
                    QRgb &px = line[x * scale + dx];
                    px = qRgb(qBound(0, qRed(px) + grain, 255), qBound(0, qGreen(px) + grain, 255),
                              qBound(0, qBlue(px) + grain, 255));
                }
            }
        }
    }
    return image;
}

QImage titleLogo(int scale)
{
    QImage image = titleBackground(148, scale);
    QPainter p(&image);
    setupPainter(p);
    drawEmblem(p, QPointF(15.5, 15.5), 11.5);
    const QString caption = u"Quelvard - Demo"_s;
    const QFont font = serifBold(13);
    // drawText() does not go through textPath(), which makes this check for its own text, so it is
    // made here.
    requireGlyphs(font, caption);
    p.setFont(font);
    p.setPen(rgb(0x1a0202, 200));
    p.drawText(QPointF(33, 21), caption);
    p.setPen(Ink::Cream);
    p.drawText(QPointF(32, 20), caption);
    return image;
}

QImage titleButton(Glyph glyph, bool hover, int scale)
{
    QImage image = titleBackground(30, scale);
    QPainter p(&image);
    setupPainter(p);
    const QRectF face(3.5, 3.5, 23, 23);
    QLinearGradient fill(0, face.top(), 0, face.bottom());
    fill.setColorAt(0, hover ? rgb(0xe2502e) : rgb(0xa42a1a));
    fill.setColorAt(1, hover ? rgb(0x8e1e10) : rgb(0x560c08));
    p.setPen(QPen(rgb(0x240404), 1));
    p.setBrush(fill);
    p.drawRoundedRect(face, 5, 5);
    p.setPen(QPen(hover ? rgb(0xffd0a0, 170) : rgb(0xff9a70, 90), 1));
    p.drawLine(QPointF(8, 4.5), QPointF(22, 4.5));

    const QColor ink = hover ? rgb(0xffffff) : Ink::Cream;
    const QColor shadow = rgb(0x1a0202, 170);
    // Draws the symbol in one colour at an offset and restores the painter afterwards. It is
    // called for the shadow first and then for the ink, so the ink lies on top.
    auto drawGlyph = [&](const QColor &colour, QPointF offset) {
        p.save();
        p.translate(offset);
        QPen pen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (glyph) {
        case Glyph::Close:
            p.drawLine(QPointF(10.5, 10.5), QPointF(19.5, 19.5));
            p.drawLine(QPointF(19.5, 10.5), QPointF(10.5, 19.5));
            break;
        case Glyph::Maximize:
            pen.setWidthF(1.8);
            // The painter holds its own copy of the pen, so the new width counts only once it is
            // set again.
            p.setPen(pen);
            p.drawRect(QRectF(10, 10.5, 10, 9));
            // A thicker top bar, flush with the outer edge of the stroke: the box starts at 10 and
            // half the pen is 0.9, hence 9.1, and the width is 10 + 1.8 = 11.8.
            p.fillRect(QRectF(9.1, 9.6, 11.8, 2.4), colour);
            break;
        case Glyph::Minimize:
            p.fillRect(QRectF(9.5, 17.5, 11, 2.6), colour);
            break;
        case Glyph::Menu:
            p.fillRect(QRectF(9.5, 9.5, 11, 2.4), colour);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawPolygon(QPolygonF({ QPointF(9.5, 14.5), QPointF(20.5, 14.5), QPointF(15, 20.5) }));
            break;
        case Glyph::Restore: {
            pen.setWidthF(1.6);
            p.setPen(pen);
            p.drawRect(QRectF(12.5, 9, 8, 7));
            p.fillRect(QRectF(11.7, 8.2, 9.6, 2), colour);
            // Filling the front window with the button's own gradient hides the lines of the back
            // window behind it.
            p.setBrush(fill);
            p.drawRect(QRectF(9, 13, 8, 7));
            p.fillRect(QRectF(8.2, 12.2, 9.6, 2), colour);
            break;
        }
        }
        p.restore();
    };
    drawGlyph(shadow, QPointF(0.7, 0.9));
    drawGlyph(ink, QPointF(0, 0));
    return image;
}

} // namespace artwork
