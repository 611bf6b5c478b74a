#include "icons.h"

#include "drawing.h"
#include "lettering.h"

#include <QBuffer>
#include <QRadialGradient>
#include <QSvgGenerator>

using namespace Qt::StringLiterals;

namespace artwork {

namespace {

// The emblem in a size x size square, for every form of the icon.
void drawLargeIcon(QPainter &p, int size)
{
    drawEmblem(p, QPointF(size / 2.0, size / 2.0), size / 2.0 - 1.0);
}

} // namespace

QImage icon(int size, int scale)
{
    QImage image = blankImage(size, size, Qt::transparent, scale);
    QPainter p(&image);
    setupPainter(p);
    const QPointF c(size / 2.0, size / 2.0);
    if (size >= 24) {
        drawLargeIcon(p, size);
        return image;
    }
    // Tray size: the gilt ring shrinks to a line and the letter is drawn
    // hinted, so it stays readable at 16 pixels. Vertical hinting is all that
    // Qt 6.4 did for this font; Qt 6.8's full hinting snaps it otherwise.
    QRadialGradient field(c - QPointF(2, 2.5), size * 0.6);
    field.setColorAt(0, rgb(0xe0402c));
    field.setColorAt(1, rgb(0x6a0c08));
    p.setPen(QPen(Ink::Edge, 1));
    p.setBrush(field);
    p.drawEllipse(c, size / 2.0 - 0.5, size / 2.0 - 0.5);
    p.setPen(QPen(Ink::Gold, 1.1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, size / 2.0 - 1.6, size / 2.0 - 1.6);
    QFont font = letteringFont(Lettering::Sans, size * 0.64);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    requireGlyphs(font, u"Q"_s);
    p.setFont(font);
    p.setPen(rgb(0xfff0b8));
    p.drawText(QRectF(0, -1, size, size), Qt::AlignCenter, u"Q"_s);
    return image;
}

QByteArray iconSvg(int size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(size, size));
    svg.setViewBox(QRect(0, 0, size, size));
    svg.setTitle(u"Quelvard"_s);
    svg.setDescription(u"The Quelvard client's icon"_s);
    QPainter p;
    if (!p.begin(&svg))
        fail(u"cannot draw the scalable icon"_s);
    setupPainter(p);
    // The lettering becomes outlines (drawEmblem fills the letter's path),
    // so the file needs no font.
    drawLargeIcon(p, size);
    if (!p.end())
        fail(u"cannot finish the scalable icon"_s);
    return bytes;
}

QByteArray icoFile(const QList<QImage> &images)
{
    QByteArray directory;
    QByteArray data;
    auto put16 = [](QByteArray &out, quint16 v) {
        out.append(char(v & 0xff)).append(char(v >> 8));
    };
    auto put32 = [&put16](QByteArray &out, quint32 v) {
        put16(out, quint16(v & 0xffff));
        put16(out, quint16(v >> 16));
    };

    put16(directory, 0); // reserved
    put16(directory, 1); // type: icon
    put16(directory, quint16(images.size()));
    const quint32 firstImage = 6 + 16 * quint32(images.size());

    for (const QImage &source : images) {
        const QImage image = straightAlpha(source);
        const int w = image.width();
        const int h = image.height();
        const int maskStride = ((w + 31) / 32) * 4;

        QByteArray dib;
        put32(dib, 40); // BITMAPINFOHEADER
        put32(dib, quint32(w));
        put32(dib, quint32(2 * h)); // colour rows plus mask rows
        put16(dib, 1);
        put16(dib, 32);
        put32(dib, 0); // BI_RGB
        put32(dib, quint32(w * h * 4 + maskStride * h));
        put32(dib, 0);
        put32(dib, 0);
        put32(dib, 0);
        put32(dib, 0);
        for (int y = h - 1; y >= 0; --y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                dib.append(char(qBlue(line[x])))
                        .append(char(qGreen(line[x])))
                        .append(char(qRed(line[x])))
                        .append(char(qAlpha(line[x])));
            }
        }
        for (int y = h - 1; y >= 0; --y) {
            QByteArray row(maskStride, '\0');
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                if (qAlpha(line[x]) == 0)
                    row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            }
            dib.append(row);
        }

        directory.append(char(w >= 256 ? 0 : w)).append(char(h >= 256 ? 0 : h));
        directory.append('\0').append('\0'); // no palette, reserved
        put16(directory, 1); // planes
        put16(directory, 32); // bits per pixel
        put32(directory, quint32(dib.size()));
        put32(directory, firstImage + quint32(data.size()));
        data.append(dib);
    }
    return directory + data;
}

} // namespace artwork
