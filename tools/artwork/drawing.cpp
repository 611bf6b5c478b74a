/*
 * Supplies the pieces artwork is drawn from: colours, images, gradients, closed paths and a few
 * painting helpers. Nothing is kept between calls; a painting helper acts on the painter it is
 * given. Painting happens on premultiplied images such as blankImage makes, and straightAlpha then
 * turns the finished pixels into straight ones.
 */
#include "drawing.h"

#include <QRadialGradient>
#include <QTransform>

#include <stdexcept>

namespace artwork {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QColor rgb(quint32 value, int alpha)
{
    // The top byte of value is ignored here, so alpha alone sets the opacity.
    QColor c = QColor::fromRgb(value);
    c.setAlpha(alpha);
    return c;
}

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QImage blankImage(int width, int height, QColor fill, int scale)
{
    QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    // Lets callers paint in unscaled units: 100 by 50 at scale 2 has 200 by 100 pixels but is
    // still drawn on as 100 by 50.
    image.setDevicePixelRatio(scale);
    image.fill(fill);
    return image;
}

// Qt's own conversion out of premultiplied alpha picks its routine by the
// processor, and its vector forms divide by an approximate reciprocal whose
// last bit differs between processor makers: translucent edge pixels came out
// a colour step apart. This one divides exactly, and its result premultiplies
// back to the drawn value for every alpha, so each machine writes one file.
QImage straightAlpha(const QImage &image)
{
    const QImage drawn = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage straight(drawn.size(), QImage::Format_ARGB32);
    straight.setDevicePixelRatio(drawn.devicePixelRatio());
    for (int y = 0; y < drawn.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(straight.scanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            const int a = qAlpha(in[x]);
            // Zero alpha would divide by zero and has no colour to recover; opaque pixels are the
            // same in both formats.
            if (a == 0 || a == 255) {
                out[x] = a == 0 ? 0 : in[x];
                continue;
            }
            // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives 16384 / 128 = 128. The cap
            // matters only if a channel exceeds its alpha.
            auto divide = [a](int c) { return qMin(255, (c * 255 + a / 2) / a); };
            out[x] = qRgba(divide(qRed(in[x])), divide(qGreen(in[x])), divide(qBlue(in[x])), a);
        }
    }
    return straight;
}

void setupPainter(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

QLinearGradient metalGradient(qreal y0, qreal y1, qreal brighten)
{
    QLinearGradient g(0, y0, 0, y1);
    // A brighten of 0 keeps the stops as they are, and 1 turns them all into GoldLight.
    auto lit = [brighten](const QColor &c) { return mix(c, Ink::GoldLight, brighten); };
    g.setColorAt(0.0, lit(Ink::GoldLight));
    g.setColorAt(0.3, lit(Ink::Gold));
    g.setColorAt(0.5, lit(Ink::GoldMid));
    // Close behind the stop at 0.5, so the metal darkens abruptly just below the middle.
    g.setColorAt(0.56, lit(Ink::GoldDark));
    g.setColorAt(0.75, lit(Ink::Gold));
    g.setColorAt(1.0, lit(Ink::GoldMid));
    return g;
}

QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

QPainterPath ellipsePath(QPointF centre, qreal rx, qreal ry, qreal degrees)
{
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), rx, ry);
    QTransform t;
    // Points are rotated first and moved second, the reverse of the call order, so the ellipse
    // turns about its own centre.
    t.translate(centre.x(), centre.y());
    t.rotate(degrees);
    return t.map(path);
}

QPainterPath diamondPath(QPointF c, qreal rx, qreal ry)
{
    return polygonPath({ { c.x(), c.y() - ry }, { c.x() + rx, c.y() }, { c.x(), c.y() + ry },
                         { c.x() - rx, c.y() } });
}

QPainterPath chamferedRect(const QRectF &r, qreal cut)
{
    return polygonPath({ { r.left() + cut, r.top() }, { r.right() - cut, r.top() },
                         { r.right(), r.top() + cut }, { r.right(), r.bottom() - cut },
                         { r.right() - cut, r.bottom() }, { r.left() + cut, r.bottom() },
                         { r.left(), r.bottom() - cut }, { r.left(), r.top() + cut } });
}

QPainterPath rimOf(const QPainterPath &shape, QPointF awayFromLight)
{
    // What the moved copy leaves uncovered lies opposite the offset: a square moved by (2, 2)
    // keeps a band 2 wide along its top and left.
    return shape.subtracted(shape.translated(awayFromLight));
}

void strokeInside(QPainter &p, const QPainterPath &shape, const QPen &pen)
{
    p.save();
    // A stroke straddles its outline, so clipping shows only the inner half: 2 units of a pen 4
    // wide. Intersecting respects a clip the caller has set.
    p.setClipPath(shape, Qt::IntersectClip);
    p.strokePath(shape, pen);
    p.restore();
}

void drawGlow(QPainter &p, QPointF centre, qreal radius, const QColor &colour)
{
    QRadialGradient g(centre, radius);
    QColor edge = colour;
    edge.setAlpha(0);
    g.setColorAt(0, colour);
    QColor midColour = colour;
    // A straight fade would still have 0.55 of the alpha here; 0.35 gathers the glow towards its
    // centre.
    midColour.setAlphaF(colour.alphaF() * 0.35f);
    g.setColorAt(0.45, midColour);
    g.setColorAt(1, edge);
    // The pen and brush set here stay on the painter after the call.
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

} // namespace artwork
