// The gilt frame round the lobby and the crest with the logo above it.

#include "launcher.h"

#include "drawing.h"
#include "lettering.h"

#include <QRadialGradient>

using namespace Qt::StringLiterals;

namespace artwork {

namespace {

// Each row gets one base colour between Ink::Panel and Ink::PanelDeep, and each pixel a small
// brightness offset. The noise is taken row by row from the given seed, so swapping the loops or
// taking an extra value would give another texture.
QImage panelTexture(QSize size, quint32 seed)
{
    QImage texture(size, QImage::Format_ARGB32_Premultiplied);
    Noise noise(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(texture.scanLine(y));
        const qreal t = qreal(y) / size.height();
        const QColor base = mix(Ink::Panel, Ink::PanelDeep, t);
        for (int x = 0; x < size.width(); ++x) {
            // A remainder of 0 becomes -3 and 6 becomes +3. The same offset goes to red, green and
            // blue, so the grain changes brightness and leaves the hue nearly alone.
            const int grain = int(noise.next() % 7) - 3;
            // The clamp keeps a dark or bright channel from wrapping round. qRgb sets full alpha,
            // so the values are valid as premultiplied pixels without any conversion.
            line[x] = qRgb(qBound(0, base.red() + grain, 255), qBound(0, base.green() + grain, 255),
                           qBound(0, base.blue() + grain, 255));
        }
    }
    return texture;
}

// Strokes one path three times, widest first, so each pass leaves the rim of the one below
// showing. With width 5 the dark edge is 9 wide and shows 2 on either side of the metal, and the
// highlight runs along the centre. The last pen and the empty brush stay set on the painter, so
// callers choose their own afterwards.
void drawBevelledBorder(QPainter &p, const QPainterPath &shape, qreal width)
{
    const QRectF box = shape.boundingRect();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Ink::Edge, width + 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(shape);
    p.setPen(QPen(QBrush(metalGradient(box.top(), box.bottom())), width, Qt::SolidLine,
                  Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(shape);
    p.setPen(QPen(rgb(0xfff4d0, 120), 1));
    p.drawPath(shape);
}

} // namespace

// Paints from back to front, so the order of the blocks decides what covers what. Only the clip
// and the render hint of the panel are undone; the pen and brush are left as the last block set
// them.
void drawFrame(QPainter &p, const LauncherLayout &l)
{
    const QPainterPath outline = framePath(l);
    const QPainterPath body = chamferedRect(l.frame, 26);

    p.save();
    // The outline includes the corner diamonds, the pendant and the crest, so the panel texture
    // lies under those as well. Without the restore below, the clip would cut into the borders
    // drawn next.
    p.setClipPath(outline);
    // The grain is one shade a point: at a higher density a point's pixels
    // share it rather than blur into the next point's.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(0, 0, panelTexture(QSize(BackgroundWidth, BackgroundHeight), 0x1234abcdu));
    // A faint warm light from the top of the panel.
    QRadialGradient warmth(QPointF(l.centreX, 40), 520);
    warmth.setColorAt(0, rgb(0x6a2a12, 90));
    // Same colour at zero alpha, so the light fades in strength without shifting in hue.
    warmth.setColorAt(1, rgb(0x6a2a12, 0));
    p.fillRect(l.frame, warmth);
    p.restore();

    // Outer border: a dark edge, a gold band, a dark gap and a thin gold line.
    p.setPen(QPen(Ink::Edge, 4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    // The corner cut goes from 26 to 22 to 17 as the rectangles move in by 0, 6 and 14, which
    // keeps the gap at the corners close to the gap along the sides.
    const QPainterPath band = chamferedRect(l.frame.adjusted(6, 6, -6, -6), 22);
    drawBevelledBorder(p, band, 5);
    p.setPen(QPen(rgb(0xb98a44, 150), 1));
    p.drawPath(chamferedRect(l.frame.adjusted(14, 14, -14, -14), 17));

    // Corner bosses with a gem each.
    const std::array<QPointF, 4> corners = { l.frame.topLeft(), l.frame.topRight(),
                                             l.frame.bottomRight(), l.frame.bottomLeft() };
    for (const QPointF &corner : corners) {
        // The same 22 by 22 diamond that framePath() adds at each corner, so the boss fills the
        // part that sticks out of the frame. The two smaller diamonds below leave a gilt rim and a
        // dark setting round the gem.
        const QPainterPath boss = diamondPath(corner, 22, 22);
        p.setPen(QPen(Ink::Edge, 2));
        p.setBrush(metalGradient(corner.y() - 22, corner.y() + 22));
        p.drawPath(boss);
        p.setBrush(rgb(0x2a0806));
        p.drawPath(diamondPath(corner, 12, 12));
        // The bright centre sits up and to the left of the corner, so the gem looks lit from that
        // side.
        QRadialGradient gem(corner - QPointF(2, 3), 9);
        gem.setColorAt(0, rgb(0xff9a70));
        gem.setColorAt(0.5, rgb(0xc4201a));
        gem.setColorAt(1, rgb(0x4a0606));
        p.setPen(Qt::NoPen);
        p.setBrush(gem);
        p.drawPath(diamondPath(corner, 8, 8));
    }

    // Pendant.
    const qreal c = l.centreX;
    const qreal b = l.frame.bottom();
    // Slightly smaller than the pendant in framePath(): the tip is at b + 37 here and at b + 42
    // there, so a dark margin of panel stays visible round the metal.
    const QPainterPath pendant = polygonPath({ { c - 110, b - 6 }, { c + 110, b - 6 },
                                               { c + 48, b + 16 }, { c, b + 37 },
                                               { c - 48, b + 16 } });
    p.setPen(QPen(Ink::Edge, 2));
    p.setBrush(metalGradient(b - 6, b + 37));
    p.drawPath(pendant);
    p.setBrush(rgb(0x1a0c08));
    p.drawPath(polygonPath({ { c - 80, b - 1 }, { c + 80, b - 1 }, { c + 34, b + 14 },
                             { c, b + 28 }, { c - 34, b + 14 } }));
    QRadialGradient gem(QPointF(c - 2, b + 9), 10);
    gem.setColorAt(0, rgb(0xffc090));
    gem.setColorAt(0.5, rgb(0xd02a1a));
    gem.setColorAt(1, rgb(0x4a0606));
    p.setPen(QPen(Ink::Edge, 1));
    p.setBrush(gem);
    p.drawEllipse(QPointF(c, b + 11), 7, 7);

    // Rail behind the link buttons, with a medallion between the pairs.
    const QRectF rail(l.links[0].left() - 8, l.links[0].top() - 6,
                      l.links[3].right() - l.links[0].left() + 16, l.links[0].height() + 12);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0x0c0705, 200));
    p.drawRect(rail);
    p.setPen(QPen(QBrush(metalGradient(rail.top(), rail.bottom())), 2));
    p.drawLine(rail.topLeft(), rail.topRight());
    p.drawLine(rail.bottomLeft(), rail.bottomRight());
    p.setPen(QPen(rgb(0x6e4a1c), 1));
    for (int i = 0; i < 9; ++i) {
        // Nine lines make eight gaps, hence the division by 8, and 12 is kept free at each end.
        // With 104 between the two middle buttons the step is (104 - 24) / 8 = 10, and the lines
        // stand at 12, 22 and so on up to 92.
        const qreal x = l.links[1].right() + 12 + i * ((l.links[2].left() - l.links[1].right() - 24) / 8);
        p.drawLine(QPointF(x, rail.top() + 8), QPointF(x, rail.bottom() - 8));
    }

    // The lobby well: a gilt moulding around a dark recess.
    const QRectF well = l.lobby.adjusted(-10, -10, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0x050302));
    p.drawRect(well);
    // This path runs 13 outside the lobby and its dark edge is 4 + 4 = 8 wide, so the moulding
    // reaches from 9 to 17 and covers the plain edge of the recess at 10.
    drawBevelledBorder(p, chamferedRect(well.adjusted(-3, -3, 3, 3), 8), 4);
    p.setPen(QPen(rgb(0xb98a44, 170), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(l.lobby.adjusted(-4, -4, 4, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink::Lobby);
    p.drawRect(l.lobby);

    // Ornament under the well: a gilt line fading out from a central lozenge.
    const qreal oy = l.lobby.bottom() + 28;
    // The step of 2 visits -1 and 1 and skips 0. For -1 the gradient and the lines both run from
    // the centre to the left, so each arm fades outwards.
    for (int side = -1; side <= 1; side += 2) {
        QLinearGradient fade(c, 0, c + side * 300, 0);
        fade.setColorAt(0, Ink::Gold);
        fade.setColorAt(1, rgb(0xdcab55, 0));
        p.setPen(QPen(QBrush(fade), 1.5));
        p.drawLine(QPointF(c + side * 18, oy), QPointF(c + side * 300, oy));
        p.drawLine(QPointF(c + side * 24, oy - 5), QPointF(c + side * 200, oy - 5));
        p.drawLine(QPointF(c + side * 24, oy + 5), QPointF(c + side * 200, oy + 5));
    }
    p.setPen(QPen(Ink::Edge, 1));
    p.setBrush(metalGradient(oy - 10, oy + 10));
    p.drawPath(diamondPath(QPointF(c, oy), 12, 10));

    // Socket for the close button.
    const QPointF closeCentre = l.close.center();
    p.setPen(QPen(Ink::Edge, 2));
    p.setBrush(metalGradient(closeCentre.y() - 24, closeCentre.y() + 24));
    // The dark disc of radius 19 goes on top of this one of radius 23 and leaves a gilt ring about
    // 4 wide.
    p.drawEllipse(closeCentre, 23, 23);
    p.setBrush(rgb(0x0c0705));
    p.drawEllipse(closeCentre, 19, 19);
}

// Works on the same crestPath() that framePath() merges into the window outline, so a change to
// that path moves both together.
void drawCrest(QPainter &p, const LauncherLayout &l)
{
    const QPainterPath crest = crestPath(l);
    // The gradient runs from 0 to 100 because the crest spans heights 0 to 98.
    QLinearGradient fill(0, 0, 0, 100);
    fill.setColorAt(0, rgb(0x5a1810));
    fill.setColorAt(0.6, rgb(0x2c0a07));
    fill.setColorAt(1, rgb(0x160605));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(crest);
    drawBevelledBorder(p, crest, 4);
    // Inner line following the crest.
    QTransform inset;
    const QPointF mid(l.centreX, 52);
    inset.translate(mid.x(), mid.y());
    inset.scale(0.93, 0.8);
    inset.translate(-mid.x(), -mid.y());
    p.setPen(QPen(rgb(0xcf9a48, 160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(inset.map(crest));

    // Logo lettering: gilt letters on an ember glow.
    drawGlow(p, QPointF(l.centreX, 56), 170, rgb(0xff6a1a, 70));
    // One outline serves the shadow, the dark rim and the gilt fill, so the three line up exactly.
    const QPainterPath logo = textPath(u"Quelvard"_s, serifBold(58), QPointF(l.centreX, 54));
    p.setPen(QPen(rgb(0x000000, 160), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(logo.translated(1.5, 2.5));
    p.setPen(QPen(rgb(0x2a0e04), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The fill below covers the inner half of this stroke, which leaves a rim of 1.5 outside the
    // letters.
    p.drawPath(logo);
    p.setPen(Qt::NoPen);
    p.setBrush(metalGradient(logo.boundingRect().top(), logo.boundingRect().bottom()));
    p.drawPath(logo);

    // Medallion hanging from the crest between the link buttons.
    drawEmblem(p, QPointF(l.centreX, 132), 30, 0.0);
}

} // namespace artwork
