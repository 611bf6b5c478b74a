// Where the launcher's parts sit and the outlines they are cut from.

#include "launcher.h"

#include "drawing.h"

#include <QtMath>

namespace artwork {

// Only horizontal positions are scaled. The multiplication comes first and in floating point, so
// the division by WindowWidth does not truncate.
qreal toPicture(qreal windowX)
{
    return windowX * BackgroundWidth / WindowWidth;
}

// Both side edges go through toPicture(), while y and h are taken over unchanged.
QRectF windowRect(qreal x, qreal y, qreal w, qreal h)
{
    return QRectF(QPointF(toPicture(x), y), QPointF(toPicture(x + w), y + h));
}

// Runs from the left tip over the peak to the right tip and back along the lower edge, mirrored
// about centreX. It spans 250 to each side and heights 0 to 98; the fill and the inset line in
// drawCrest() depend on those heights.
QPainterPath crestPath(const LauncherLayout &l)
{
    const qreal c = l.centreX;
    QPainterPath p;
    p.moveTo(c - 250, 62);
    p.cubicTo(c - 236, 40, c - 222, 26, c - 196, 18);
    p.lineTo(c - 40, 14);
    p.lineTo(c, 0);
    p.lineTo(c + 40, 14);
    p.lineTo(c + 196, 18);
    p.cubicTo(c + 222, 26, c + 236, 40, c + 250, 62);
    p.cubicTo(c + 232, 78, c + 214, 92, c + 190, 98);
    p.lineTo(c - 190, 98);
    p.cubicTo(c - 214, 92, c - 232, 78, c - 250, 62);
    p.closeSubpath();
    return p;
}

// Merges the frame, corner diamonds, pendant and crest into one outline. drawFrame() clips the
// panel to it and strokes it, so the parts must be united: separate shapes would show their edges
// where they overlap.
QPainterPath framePath(const LauncherLayout &l)
{
    QPainterPath p = chamferedRect(l.frame, 26);
    const std::array<QPointF, 4> corners = { l.frame.topLeft(), l.frame.topRight(),
                                             l.frame.bottomRight(), l.frame.bottomLeft() };
    for (const QPointF &corner : corners)
        p = p.united(diamondPath(corner, 22, 22));
    // Pendant under the frame.
    const qreal c = l.centreX;
    const qreal b = l.frame.bottom();
    // The top edge lies 2 above the bottom of the frame, so the shapes overlap and no seam is left
    // between them.
    p = p.united(polygonPath({ { c - 120, b - 2 }, { c + 120, b - 2 }, { c + 52, b + 20 },
                               { c, b + 42 }, { c - 52, b + 20 } }));
    return p.united(crestPath(l)).simplified();
}

QPainterPath sigilPath(const LauncherLayout &l)
{
    QPainterPath p;
    p.addEllipse(l.sigilCentre, l.sigilRadius, l.sigilRadius);
    // Spikes on the rim.
    for (int i = 0; i < 16; ++i) {
        // Sixteen spikes, 22.5 degrees apart. The half step puts the first at 11.25 and the last
        // at 348.75 degrees, so none points straight along an axis.
        const qreal a = qDegreesToRadians(i * 22.5 + 11.25);
        const qreal len = (i % 2 == 0) ? 20 : 11;
        const QPointF dir(qCos(a), qSin(a));
        // The direction turned by a quarter, along the rim, which gives the spike its width.
        const QPointF side(-dir.y(), dir.x());
        // Starting 4 inside the rim lets the spike merge with the circle. The tip is len + 4
        // further out, so it stands exactly len beyond the rim: 20 for even spikes and 11 for odd
        // ones.
        const QPointF base = l.sigilCentre + dir * (l.sigilRadius - 4);
        p = p.united(polygonPath({ base + side * 9, base + dir * (len + 4), base - side * 9 }));
    }
    return p;
}

// The ridge runs from left to right in fixed picture coordinates, and both ends drop to
// BackgroundHeight, so closing the path runs along the bottom edge of the picture.
QPainterPath groundPath()
{
    QPainterPath p;
    p.moveTo(26, BackgroundHeight);
    p.lineTo(22, 664);
    const std::array<QPointF, 13> ridge = { QPointF(40, 642), { 66, 630 },  { 92, 636 },
                                            { 120, 620 },     { 150, 630 }, { 182, 624 },
                                            { 214, 636 },     { 248, 620 }, { 284, 630 },
                                            { 318, 614 },     { 350, 624 }, { 392, 616 },
                                            { 424, 630 } };
    for (const QPointF &pt : ridge)
        p.lineTo(pt);
    p.lineTo(440, 652);
    p.lineTo(428, 672);
    p.lineTo(436, BackgroundHeight);
    p.closeSubpath();
    return p;
}

// Builds the parts in one shared set of coordinates, so moving one means checking its neighbours.
// They overlap on purpose: the torso ends at 404 while the robe starts at 396, which hides the
// joint.
Figure::Figure()
{
    // Down the left side, along the ragged hem from left to right, then up the right side. The
    // curve after the loop starts at the last hem point, so that point shapes the right edge too.
    cape.moveTo(150, 236);
    cape.cubicTo(112, 250, 98, 300, 90, 360);
    cape.cubicTo(80, 450, 56, 560, 32, 650);
    const std::array<QPointF, 11> hem = { QPointF(58, 636), { 76, 660 },  { 102, 642 },
                                          { 126, 664 },     { 154, 646 }, { 240, 646 },
                                          { 266, 662 },     { 288, 642 }, { 306, 660 },
                                          { 316, 648 },     { 312, 640 } };
    for (const QPointF &pt : hem)
        cape.lineTo(pt);
    cape.cubicTo(300, 560, 288, 440, 284, 360);
    cape.cubicTo(280, 300, 266, 252, 236, 236);
    cape.closeSubpath();

    robe.moveTo(158, 396);
    robe.lineTo(228, 396);
    robe.cubicTo(242, 470, 260, 560, 274, 652);
    robe.lineTo(112, 652);
    robe.cubicTo(126, 560, 144, 470, 158, 396);
    robe.closeSubpath();

    tabard = polygonPath({ { 176, 404 }, { 210, 404 }, { 218, 600 }, { 193, 630 },
                           { 168, 600 } });

    torso.moveTo(150, 234);
    torso.lineTo(236, 234);
    torso.cubicTo(240, 300, 236, 360, 230, 404);
    torso.lineTo(156, 404);
    torso.cubicTo(150, 360, 146, 300, 150, 234);
    torso.closeSubpath();

    hood.moveTo(192, 110);
    hood.cubicTo(226, 110, 246, 138, 246, 174);
    hood.cubicTo(246, 204, 252, 224, 262, 240);
    hood.cubicTo(236, 254, 150, 254, 124, 240);
    hood.cubicTo(134, 224, 140, 204, 140, 174);
    hood.cubicTo(140, 138, 160, 110, 192, 110);
    hood.closeSubpath();

    face.moveTo(172, 210);
    face.cubicTo(170, 172, 178, 148, 193, 148);
    face.cubicTo(208, 148, 216, 172, 214, 210);
    face.cubicTo(204, 218, 182, 218, 172, 210);
    face.closeSubpath();

    // The shoulders mirror each other about x = 193: centres 140 and 246, 132 and 254, with the
    // tilt reversed. Change both sides together.
    leftPauldron = ellipsePath(QPointF(140, 254), 38, 24, -18)
                           .united(ellipsePath(QPointF(132, 276), 30, 17, -24));
    rightPauldron = ellipsePath(QPointF(246, 254), 38, 24, 18)
                            .united(ellipsePath(QPointF(254, 276), 30, 17, 24));

    leftArm = polygonPath({ { 112, 262 }, { 148, 270 }, { 144, 330 }, { 124, 384 },
                            { 116, 402 }, { 80, 398 }, { 92, 380 }, { 104, 330 } });
    rightArm = polygonPath({ { 236, 266 }, { 272, 258 }, { 300, 318 }, { 336, 356 },
                             { 330, 372 }, { 312, 390 }, { 274, 350 } });

    staff.addRoundedRect(QRectF(318, 176, 9, 494), 3, 3);
    boots = ellipsePath(QPointF(164, 654), 22, 9).united(ellipsePath(QPointF(224, 654), 22, 9));
}

// The tabard and the face are left out because they lie wholly inside the robe and the hood and
// add nothing to the outline. A part that sticks out must be added here.
QPainterPath Figure::silhouette() const
{
    QPainterPath all = cape.united(robe).united(torso).united(hood).united(leftPauldron)
                               .united(rightPauldron).united(leftArm).united(rightArm)
                               .united(staff).united(boots);
    return all.united(diamondPath(crystal, 18, 42)).simplified();
}

} // namespace artwork
