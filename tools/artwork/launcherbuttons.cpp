// Launcher skin buttons: drawn over the part of the background they cover, so
// their corners match it.

#include "launcher.h"

#include "drawing.h"
#include "lettering.h"

#include <QLineF>
#include <QRadialGradient>

namespace artwork {

// Cuts pictureRect out of the background and fits it to size, given in points, stretching it if
// the two differ. The result keeps the background's density: at scale 2 a 36 x 36 size gives 72 x
// 72 pixels. Ink::Edge shows where the background is transparent.
QImage backgroundUnder(const QImage &background, const QRectF &pictureRect, QSize size)
{
    const qreal scale = background.devicePixelRatio();
    QImage image = blankImage(size.width(), size.height(), Ink::Edge, int(scale));
    QPainter p(&image);
    setupPainter(p);
    // The source rectangle counts the background's pixels, not its points.
    const QRectF source(pictureRect.topLeft() * scale, pictureRect.size() * scale);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), background, source);
    return image;
}

QImage linkButton(const QImage &under, const QString &label, bool hover)
{
    // QImage shares its pixels until one copy is painted on, so the caller's image stays unchanged
    // and can serve for both the normal and the hover state.
    QImage image = under;
    QPainter p(&image);
    setupPainter(p);
    // Measured in points, whatever the density. A 130 x 60 button gets a 123 x 51 plate, and the
    // margin leaves room for the border pen, half of which falls outside the path.
    const QRectF plate = QRectF(QPointF(0, 0), image.deviceIndependentSize()).adjusted(3.5, 4.5, -3.5, -4.5);
    const QPainterPath shape = chamferedRect(plate, 9);

    QLinearGradient fill(0, plate.top(), 0, plate.bottom());
    fill.setColorAt(0, hover ? rgb(0x8c3418) : rgb(0x5a1c10));
    fill.setColorAt(0.5, hover ? rgb(0x5a1a0c) : rgb(0x33100a));
    fill.setColorAt(1, hover ? rgb(0x3a0e06) : rgb(0x1e0806));
    p.setPen(QPen(Ink::Edge, 3));
    p.setBrush(fill);
    p.drawPath(shape);
    if (hover)
        drawGlow(p, plate.center(), 62, rgb(0xff9a3a, 90));
    // The 2 wide metal line runs along the same path as the 3 wide dark one, leaving half a point
    // of dark on either side. It comes after the hover glow so that the glow does not tint it.
    p.setPen(QPen(QBrush(metalGradient(plate.top(), plate.bottom(), hover ? 0.35 : 0)), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.setPen(QPen(hover ? rgb(0xffcf7a, 150) : rgb(0xb98a44, 110), 1));
    p.drawPath(chamferedRect(plate.adjusted(4, 4, -4, -4), 6));

    const QPainterPath text = textPath(label, serifBold(21), plate.center() + QPointF(0, 0.5));
    p.setPen(QPen(rgb(0x000000, 170), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The brush is still off, so only a wide dark stroke is laid down as the shadow; the letters
    // are filled over it.
    p.drawPath(text.translated(1, 1.5));
    p.setPen(Qt::NoPen);
    // The gradient spans the outlines' own box, so its colours fit the letters of whichever label
    // is given.
    const QRectF box = text.boundingRect();
    QLinearGradient letters(0, box.top(), 0, box.bottom());
    letters.setColorAt(0, hover ? rgb(0xffffff) : Ink::GoldLight);
    letters.setColorAt(0.55, hover ? rgb(0xffe39a) : Ink::Gold);
    letters.setColorAt(1, hover ? rgb(0xffb84a) : Ink::GoldMid);
    p.setBrush(letters);
    p.drawPath(text);
    return image;
}

QImage closeButton(const QImage &under, bool hover)
{
    QImage image = under;
    QPainter p(&image);
    setupPainter(p);
    // The centre is fixed, so unlike linkButton this expects a picture of 36 x 36 points, the size
    // of the layout's close rectangle.
    const QPointF c(18, 18);
    if (hover)
        drawGlow(p, c, 18, rgb(0xff7a2a, 150));
    QRadialGradient face(c - QPointF(4, 5), 18);
    face.setColorAt(0, hover ? rgb(0x6a3420) : rgb(0x3e3430));
    face.setColorAt(0.7, hover ? rgb(0x2e120a) : rgb(0x1a1412));
    face.setColorAt(1, rgb(0x0a0706));
    // The ring has radius 15 and a 2 wide pen, so it reaches from 2 to 34, the span of the
    // gradient.
    p.setPen(QPen(QBrush(metalGradient(2, 34, hover ? 0.4 : 0)), 2));
    p.setBrush(face);
    p.drawEllipse(c, 15, 15);
    p.setPen(QPen(Ink::Edge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 16.5, 16.5);

    const qreal arm = 6.5;
    const std::array<QLineF, 2> cross = { QLineF(c.x() - arm, c.y() - arm, c.x() + arm, c.y() + arm),
                                          QLineF(c.x() + arm, c.y() - arm, c.x() - arm, c.y() + arm) };
    p.setPen(QPen(rgb(0x1a0202), 6.5, Qt::SolidLine, Qt::RoundCap));
    // Each pass draws both strokes before the next begins; otherwise the dark edge of the second
    // stroke would cut across the red of the first.
    for (const QLineF &line : cross)
        p.drawLine(line);
    p.setPen(QPen(hover ? rgb(0xff4a26) : rgb(0xd42418), 4, Qt::SolidLine, Qt::RoundCap));
    for (const QLineF &line : cross)
        p.drawLine(line);
    p.setPen(QPen(hover ? rgb(0xffc0a0, 200) : rgb(0xff8a70, 140), 1.2, Qt::SolidLine,
                  Qt::RoundCap));
    for (const QLineF &line : cross)
        p.drawLine(line.translated(-0.6, -0.8));
    return image;
}

} // namespace artwork
