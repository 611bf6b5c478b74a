// The launcher background: the sigil and the ground behind the figure, and the
// whole picture with its hard-edged outline.

#include "launcher.h"

#include "drawing.h"

#include <QLineF>
#include <QRadialGradient>
#include <QtMath>

namespace artwork {

namespace {

// Keeps only fully opaque and fully transparent pixels: the launcher window
// cuts its outline from this picture, so there is no half-transparent edge.
QImage hardenOutline(const QImage &art, const QPainterPath &outline)
{
    // The mask takes the pixel size and the density of the picture, so an outline given in points
    // covers the same pixels in both. At scale 2 the point (10, 20) falls on pixel (20, 40) of
    // each image.
    QImage mask(art.size(), QImage::Format_Grayscale8);
    mask.setDevicePixelRatio(art.devicePixelRatio());
    // A new QImage holds undefined bytes, so the outside must be cleared before the outline is
    // painted.
    mask.fill(0);
    {
        QPainter p(&mask);
        // Without antialiasing a mask pixel is either 0 or 255, so the test against 128 below has
        // no in-between cases to settle.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillPath(outline, Qt::white);
    }
    // Not cleared first, because the loop writes each pixel. Alpha ends up as 0 or 255 only, where
    // straight and premultiplied colours are the same.
    QImage out(art.size(), QImage::Format_ARGB32);
    out.setDevicePixelRatio(art.devicePixelRatio());
    const QColor edge = Ink::Edge;
    for (int y = 0; y < art.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(art.constScanLine(y));
        const uchar *inside = mask.constScanLine(y);
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < art.width(); ++x) {
            if (inside[x] < 128) {
                dst[x] = 0;
                continue;
            }
            // Premultiplied source over the edge colour.
            const int a = qAlpha(src[x]);
            // No clamp is needed: a premultiplied channel is at most a, and the edge adds at most
            // 255 - a. With a = 128 and the edge's red of 10, the edge adds 10 * 127 / 255 = 4.
            int r = qRed(src[x]) + edge.red() * (255 - a) / 255;
            int g = qGreen(src[x]) + edge.green() * (255 - a) / 255;
            int b = qBlue(src[x]) + edge.blue() * (255 - a) / 255;
            if (r == 0 && g == 255 && b == 255)
                g = 254; // aqua is the window's see-through colour
            dst[x] = qRgba(r, g, b, 255);
        }
    }
    return out;
}

} // namespace

// Works from the outside in, with each ring's radius taken from the sigil radius r, 212 in the
// default layout. Changing one offset means checking its neighbours, since the bands are fitted to
// each other.
void drawSigil(QPainter &p, const LauncherLayout &l)
{
    const QPointF c = l.sigilCentre;
    const qreal r = l.sigilRadius;
    const QPainterPath shape = sigilPath(l);

    // Spikes first, the disc covers their roots.
    p.setPen(QPen(Ink::Edge, 2));
    p.setBrush(metalGradient(c.y() - r - 20, c.y() + r + 20));
    p.drawPath(shape);

    QRadialGradient base(c + QPointF(0, -40), r);
    base.setColorAt(0, rgb(0x7a2a12));
    base.setColorAt(0.5, rgb(0x45120c));
    base.setColorAt(1, rgb(0x160608));
    p.setPen(Qt::NoPen);
    p.setBrush(base);
    p.drawEllipse(c, r - 10, r - 10);

    // Rim: a bevelled metal band.
    QPen rim(QBrush(metalGradient(c.y() - r, c.y() + r)), 10);
    p.setPen(rim);
    p.setBrush(Qt::NoBrush);
    // A 10 wide pen at radius 205 covers 200 to 210 and so hides the disc's edge at 202. The two
    // dark lines at 199 and 211 then sit flush against the band.
    p.drawEllipse(c, r - 7, r - 7);
    p.setPen(QPen(Ink::Edge, 2));
    p.drawEllipse(c, r - 13, r - 13);
    p.drawEllipse(c, r - 1, r - 1);

    // Rune band.
    QColor runeColour = Ink::Ember;
    runeColour.setAlpha(170);
    p.setPen(QPen(mix(Ink::Gold, Ink::Ember, 0.4), 2));
    p.drawEllipse(c, r - 26, r - 26);
    p.setPen(QPen(mix(Ink::Gold, Ink::Ember, 0.4), 1.5));
    p.drawEllipse(c, r - 58, r - 58);
    // The seed is fixed so that the runes do not change from run to run. One more or one fewer
    // number drawn in the loop changes all the runes after it.
    Noise runes(0x5eed1234u);
    const int runeCount = 40;
    for (int i = 0; i < runeCount; ++i) {
        p.save();
        p.translate(c);
        p.rotate(360.0 * i / runeCount);
        // After the turn, "up" points outwards, so each rune stands upright on the ring. Its
        // origin lies at r - 42, midway between the circles at r - 26 and r - 58. Rune 10 is
        // turned by 90 degrees and lands at (370, 336).
        p.translate(0, -(r - 42));
        p.setPen(QPen(runeColour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const int strokes = 2 + int(runes.next() % 3);
        QPointF at(runes.range(-5, 5), runes.range(-8, 0));
        for (int s = 0; s < strokes; ++s) {
            const QPointF to(runes.range(-6, 6), runes.range(-9, 9));
            p.drawLine(at, to);
            at = to;
        }
        p.restore();
    }

    // Inner star and circle.
    QColor lineColour = Ink::Ember;
    lineColour.setAlpha(95);
    p.setPen(QPen(lineColour, 1.6));
    const qreal star = r - 62;
    for (int t = 0; t < 2; ++t) {
        QPolygonF triangle;
        for (int k = 0; k < 3; ++k) {
            // The first triangle has corners at -90, 30 and 150 degrees, the second is turned by
            // 60, and together they make a six-pointed star. Angle -90 is the top, as y grows
            // downwards.
            const qreal a = qDegreesToRadians(-90.0 + t * 60.0 + k * 120.0);
            triangle << c + QPointF(qCos(a), qSin(a)) * star;
        }
        p.drawPolygon(triangle);
    }
    // Half the corner distance is the inscribed circle of an equilateral triangle, so this circle
    // touches the sides of both triangles.
    p.drawEllipse(c, star * 0.5, star * 0.5);

    drawGlow(p, QPointF(190, 210), 190, rgb(0xff7a2a, 110));
}

// Embers drifting in the sigil behind the figure.
void drawEmbers(QPainter &p, const LauncherLayout &l)
{
    Noise noise(0xe3b3125u);
    for (int i = 0; i < 60; ++i) {
        const qreal angle = noise.range(0, 2 * M_PI);
        // The square root spreads the embers evenly over the area; a plain factor would crowd them
        // at the centre. A draw of 0.25 gives half the radius, which encloses a quarter of the
        // disc. The 0.92 keeps the centres within 195 of 212 points.
        const qreal distance = l.sigilRadius * qSqrt(noise.unit()) * 0.92;
        const QPointF at = l.sigilCentre + QPointF(qCos(angle), qSin(angle)) * distance;
        const qreal size = noise.range(1.0, 2.6);
        drawGlow(p, at, size * 4, rgb(0xff8a2a, 120));
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(0xffd890));
        p.drawEllipse(at, size * 0.6, size * 0.6);
    }
}

void drawGround(QPainter &p)
{
    const QPainterPath ground = groundPath();
    QLinearGradient stone(0, 612, 0, BackgroundHeight);
    stone.setColorAt(0, rgb(0x3a2c22));
    stone.setColorAt(0.25, rgb(0x211812));
    stone.setColorAt(1, rgb(0x0d0907));
    p.setPen(Qt::NoPen);
    p.setBrush(stone);
    p.drawPath(ground);

    // Lit ridge and a few cracks.
    p.setBrush(rgb(0xb06a34, 150));
    // The copy moved down by 3 leaves a thin strip uncovered along the top edge.
    p.drawPath(rimOf(ground, QPointF(0, 3)));
    p.setPen(QPen(rgb(0x090604, 200), 1.5));
    const std::array<QLineF, 7> cracks = { QLineF(66, 628, 74, 664), QLineF(120, 620, 112, 650),
                                           QLineF(182, 626, 196, 660), QLineF(248, 622, 240, 672),
                                           QLineF(318, 616, 330, 652), QLineF(392, 620, 380, 668),
                                           QLineF(44, 652, 58, 684) };
    for (const QLineF &crack : cracks)
        p.drawLine(crack);
    p.setPen(QPen(Ink::Edge, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ground);
}

QImage launcherBackground(int scale)
{
    const LauncherLayout l;
    const Figure figure;
    // This union decides which pixels survive: hardenOutline clears what lies outside it. A layer
    // that should reach further needs its shape added here.
    const QPainterPath outline = framePath(l)
                                         .united(sigilPath(l))
                                         .united(groundPath())
                                         .united(figure.silhouette())
                                         .simplified();

    QImage art = blankImage(BackgroundWidth, BackgroundHeight, Qt::transparent, scale);
    {
        // The painter lives in its own block so that it has finished before hardenOutline reads
        // the pixels.
        QPainter p(&art);
        setupPainter(p);
        p.setClipPath(outline);
        drawSigil(p, l);
        drawEmbers(p, l);
        drawFrame(p, l);
        drawCrest(p, l);
        drawGround(p);
        drawFigure(p);
        // One dark line round the whole outline keeps the cut edge clean on
        // any desktop colour.
        p.setClipping(false);
        strokeInside(p, outline, QPen(Ink::Edge, 3));
    }
    return hardenOutline(art, outline);
}

} // namespace artwork
