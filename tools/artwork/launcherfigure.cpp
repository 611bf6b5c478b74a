// The hooded battle-mage in front of the sigil.

#include "launcher.h"

#include "drawing.h"

#include <QRadialGradient>
#include <QTransform>

namespace artwork {

namespace {

// Fills a shape, lights its two sides and outlines it last, so that the line covers the outer edge
// of the rims. The painter is left with the outline pen and no brush, so callers set their own
// before drawing on.
void fillShaded(QPainter &p, const QPainterPath &shape, const QBrush &brush,
                const QColor &rimLight = rgb(0xff9a48, 190))
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(shape);
    // Light from the crystal, up and to the right.
    p.setBrush(rimLight);
    // Moving the copy left and down uncovers the right and upper edges; the second rim's copy
    // moves right and uncovers the left ones.
    p.drawPath(rimOf(shape, QPointF(-3.5, 2.5)));
    // A dim red back light from the sigil on the other side.
    p.setBrush(rgb(0xa0281c, 110));
    p.drawPath(rimOf(shape, QPointF(2.5, 0)));
    p.setPen(QPen(Ink::Edge, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

} // namespace

// Paints from back to front, so the order of the blocks decides what covers what. Most details are
// fixed picture coordinates fitted to the paths of Figure, and they must be moved along with those
// paths. The figure stands on the axis x = 193, which the crest, seam, buckle and eyes share.
void drawFigure(QPainter &p)
{
    const Figure f;

    QLinearGradient capeFill(0, 230, 0, 660);
    capeFill.setColorAt(0, rgb(0x5a1410));
    capeFill.setColorAt(0.5, rgb(0x36090a));
    capeFill.setColorAt(1, rgb(0x170406));
    fillShaded(p, f.cape, capeFill);
    // Folds in the cape.
    p.setPen(QPen(rgb(0x0c0304, 150), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(104, 380), QPointF(74, 600));
    p.drawLine(QPointF(282, 420), QPointF(300, 610));

    QLinearGradient robeFill(120, 0, 280, 0);
    robeFill.setColorAt(0, rgb(0x120d0c));
    robeFill.setColorAt(0.6, rgb(0x2a211d));
    robeFill.setColorAt(1, rgb(0x3c2c22));
    fillShaded(p, f.robe, robeFill);
    fillShaded(p, f.boots, rgb(0x1c1512));

    QLinearGradient tabardFill(0, 404, 0, 630);
    tabardFill.setColorAt(0, rgb(0x9c2416));
    tabardFill.setColorAt(1, rgb(0x4a0c08));
    p.setPen(QPen(Ink::Gold, 2));
    p.setBrush(tabardFill);
    p.drawPath(f.tabard);
    // A small crest on the tabard.
    p.setPen(QPen(Ink::Gold, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(diamondPath(QPointF(193, 470), 10, 16));
    p.drawLine(QPointF(193, 490), QPointF(193, 560));

    QLinearGradient torsoFill(150, 0, 240, 0);
    torsoFill.setColorAt(0, rgb(0x15110f));
    torsoFill.setColorAt(0.55, rgb(0x2e2823));
    torsoFill.setColorAt(1, rgb(0x4a3e34));
    fillShaded(p, f.torso, torsoFill);
    // Breastplate seams.
    p.setPen(QPen(Ink::GoldMid, 1.6));
    p.drawLine(QPointF(193, 262), QPointF(193, 388));
    // Arc angles count in sixteenths of a degree, anticlockwise from the right. From 200 over 140
    // degrees runs through 270, the bottom, and gives a sagging curve under the chest.
    p.drawArc(QRectF(158, 250, 70, 64), 200 * 16, 140 * 16);
    // Belt with a gem buckle.
    const QRectF belt(154, 390, 78, 16);
    p.setPen(QPen(Ink::Edge, 1.5));
    p.setBrush(metalGradient(belt.top(), belt.bottom()));
    p.drawRect(belt);
    p.setBrush(Ink::Crimson);
    // The buckle's half height of 10 round y = 398 makes it stand out 2 points above and below the
    // 16 point belt.
    p.drawPath(diamondPath(QPointF(193, 398), 8, 10));

    QLinearGradient armFill(0, 260, 0, 400);
    armFill.setColorAt(0, rgb(0x2c2420));
    armFill.setColorAt(1, rgb(0x16100d));
    fillShaded(p, f.leftArm, armFill);
    fillShaded(p, f.rightArm, armFill);

    // Staff: dark wood with metal bands, a claw holding the crystal.
    QLinearGradient wood(318, 0, 327, 0);
    wood.setColorAt(0, rgb(0x1a0f09));
    wood.setColorAt(0.6, rgb(0x5a3620));
    wood.setColorAt(1, rgb(0x2a170c));
    p.setPen(QPen(Ink::Edge, 1.4));
    p.setBrush(wood);
    p.drawPath(f.staff);
    for (const qreal y : { 230.0, 470.0, 610.0 }) {
        p.setBrush(metalGradient(y, y + 8));
        p.drawRect(QRectF(316, y, 13, 8));
    }
    QPainterPath claw;
    // One closed path makes both prongs: up the outside to the left tip, down the inside to (322,
    // 186), up to the right tip and back to the base. The crystal, centred at y = 150 with a half
    // height of 36, ends at that same inner point.
    claw.moveTo(322, 200);
    claw.cubicTo(296, 190, 292, 150, 306, 118);
    claw.cubicTo(302, 150, 306, 178, 322, 186);
    claw.cubicTo(338, 178, 342, 150, 338, 118);
    claw.cubicTo(352, 150, 348, 190, 322, 200);
    claw.closeSubpath();
    p.setBrush(metalGradient(118, 200));
    p.drawPath(claw);

    // Leather gloves with gilt cuffs; the right one grips the staff.
    for (const QRectF &hand : { QRectF(312, 362, 22, 24), QRectF(84, 388, 24, 20) }) {
        QLinearGradient leather(0, hand.top(), 0, hand.bottom());
        leather.setColorAt(0, rgb(0x4a3226));
        leather.setColorAt(1, rgb(0x1e140e));
        p.setPen(QPen(Ink::Edge, 1.4));
        p.setBrush(leather);
        p.drawRoundedRect(hand, 6, 6);
        p.setBrush(metalGradient(hand.top(), hand.top() + 5));
        p.drawRect(QRectF(hand.left() + 1, hand.top(), hand.width() - 2, 5));
    }
    p.setPen(QPen(rgb(0x0a0604, 180), 1.2));
    for (int k = 0; k < 3; ++k)
        p.drawLine(QPointF(314, 372 + k * 5), QPointF(332, 372 + k * 5));

    // The glow goes over the claw but under the crystal, which keeps its own colours.
    drawGlow(p, f.crystal, 78, rgb(0xffb45a, 150));
    const QPainterPath crystal = diamondPath(f.crystal, 14, 36);
    QLinearGradient crystalFill(f.crystal.x() - 14, 0, f.crystal.x() + 14, 0);
    crystalFill.setColorAt(0, rgb(0xff7a1e));
    crystalFill.setColorAt(0.5, rgb(0xfff2c0));
    crystalFill.setColorAt(1, rgb(0xffa040));
    p.setPen(QPen(rgb(0x7a2a08), 1.4));
    p.setBrush(crystalFill);
    p.drawPath(crystal);
    p.setPen(QPen(rgb(0xffffff, 200), 1.2));
    p.drawLine(f.crystal + QPointF(0, -30), f.crystal + QPointF(0, 30));

    // Pauldrons in gilded steel.
    for (const QPainterPath *pauldron : { &f.leftPauldron, &f.rightPauldron }) {
        QLinearGradient steel(0, 230, 0, 294);
        steel.setColorAt(0, rgb(0x5e5248));
        steel.setColorAt(0.5, rgb(0x2e2622));
        steel.setColorAt(1, rgb(0x17120f));
        fillShaded(p, *pauldron, steel);
        strokeInside(p, *pauldron, QPen(Ink::Gold, 3));
    }

    QLinearGradient hoodFill(140, 0, 250, 0);
    hoodFill.setColorAt(0, rgb(0x120c0a));
    hoodFill.setColorAt(0.6, rgb(0x2a201b));
    hoodFill.setColorAt(1, rgb(0x40302a));
    fillShaded(p, f.hood, hoodFill);
    // Crimson lining round the opening and light on the lit side.
    p.save();
    // This replaces the clip that launcherBackground set to the whole outline, and the restore
    // brings that one back. Without it the face and the flame would be cut to the hood.
    p.setClipPath(f.hood);
    drawGlow(p, QPointF(236, 160), 46, rgb(0xc8603a, 70));
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0x5a140e));
    // Enlarges the face about (193, 183) and sets it down 2 points higher: (213, 208) becomes (20,
    // 25), then (24, 28), then (217, 209). The face is painted over it later, so only a border
    // remains visible as the lining.
    p.drawPath(QTransform::fromTranslate(-193, -183).map(f.face) * QTransform::fromScale(1.2, 1.12)
                       * QTransform::fromTranslate(193, 181));
    // A fold down the crown.
    p.setPen(QPen(rgb(0x070404, 160), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(196, 114), QPointF(203, 146));

    // Face in shadow, the chin caught by the flame's light, eyes glowing.
    QLinearGradient shadow(0, 150, 0, 216);
    shadow.setColorAt(0, rgb(0x030202));
    shadow.setColorAt(0.7, rgb(0x140a08));
    shadow.setColorAt(1, rgb(0x4a2012));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawPath(f.face);
    // The dark stroke deepens the shadow along the edge and has to come before the gold line,
    // which would otherwise be dulled by it.
    strokeInside(p, f.face, QPen(rgb(0x000000, 200), 5));
    p.setPen(QPen(Ink::GoldMid, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(f.face);
    // The eyes sit 8 points to either side of the axis, each a flat ellipse over its own glow.
    for (const QPointF eye : { QPointF(185, 180), QPointF(201, 180) }) {
        drawGlow(p, eye, 9, rgb(0xffb040, 200));
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(0xfff0c0));
        p.drawEllipse(eye, 3.2, 1.6);
    }

    // Flame in the open hand.
    drawGlow(p, f.flame, 70, rgb(0xff8a2a, 180));
    QPainterPath flame;
    // The points are offsets from f.flame, so the flame moves as a whole with that field. The path
    // runs from the tip down the right side to the base, then up the left to a notch and back to
    // the tip.
    flame.moveTo(f.flame + QPointF(2, -36));
    flame.cubicTo(f.flame + QPointF(20, -12), f.flame + QPointF(18, 12), f.flame + QPointF(0, 14));
    flame.cubicTo(f.flame + QPointF(-18, 12), f.flame + QPointF(-16, -8), f.flame + QPointF(-6, -18));
    flame.cubicTo(f.flame + QPointF(-4, -10), f.flame + QPointF(4, -20), f.flame + QPointF(2, -36));
    // The tip lies about 40 points from this centre, beyond the radius of 24, so it takes the last
    // colour, while the pale core stays low in the flame.
    QRadialGradient flameFill(f.flame + QPointF(0, 4), 24);
    flameFill.setColorAt(0, rgb(0xffffe0));
    flameFill.setColorAt(0.5, rgb(0xffc050));
    flameFill.setColorAt(1, rgb(0xff5a10));
    p.setPen(Qt::NoPen);
    p.setBrush(flameFill);
    p.drawPath(flame);
}

} // namespace artwork
