// Draws every picture and icon of the client from code, so the artwork can be
// changed, reviewed and reproduced like any other source.
//
//   artwork-generator <artwork-dir> [<windows-dir>]
//
// writes the pictures into <artwork-dir> (resources/artwork) and the Windows
// icon into <windows-dir> (default: <artwork-dir>/../windows). The output is
// the same bytes on every run with the same fonts installed.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QRawFont>
#include <QSaveFile>
#include <QtEndian>
#include <QtMath>

#include <array>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------------------
// Basics

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// A small linear congruential generator: QRandomGenerator's sequence is not
// promised to stay the same across Qt versions, this one is.
class Noise
{
public:
    explicit Noise(quint32 seed) : m_state(seed) { }

    quint32 next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state;
    }
    qreal unit() { return qreal(next() >> 8) / qreal(1u << 24); }
    qreal range(qreal from, qreal to) { return from + (to - from) * unit(); }

private:
    quint32 m_state;
};

QColor rgb(quint32 value, int alpha = 255)
{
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

// Palette shared by the launcher and the game window.
namespace Ink {
const QColor Edge = rgb(0x0a0604);
const QColor Panel = rgb(0x1a110b);
const QColor PanelDeep = rgb(0x0f0a06);
const QColor Lobby = rgb(0x0e0905);
const QColor GoldLight = rgb(0xfff1be);
const QColor Gold = rgb(0xdcab55);
const QColor GoldMid = rgb(0xb17c34);
const QColor GoldDark = rgb(0x5e3d16);
const QColor Ember = rgb(0xff8d2e);
const QColor EmberHot = rgb(0xffd27a);
const QColor Crimson = rgb(0x8e1c12);
const QColor CrimsonDark = rgb(0x3c0906);
const QColor Cream = rgb(0xf6e6c4);
} // namespace Ink

QImage blankImage(int width, int height, QColor fill = Qt::transparent)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void setupPainter(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

QLinearGradient metalGradient(qreal y0, qreal y1, qreal brighten = 0)
{
    QLinearGradient g(0, y0, 0, y1);
    auto lit = [brighten](const QColor &c) { return mix(c, Ink::GoldLight, brighten); };
    g.setColorAt(0.0, lit(Ink::GoldLight));
    g.setColorAt(0.3, lit(Ink::Gold));
    g.setColorAt(0.5, lit(Ink::GoldMid));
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

QPainterPath ellipsePath(QPointF centre, qreal rx, qreal ry, qreal degrees = 0)
{
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), rx, ry);
    QTransform t;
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

// The part of a shape that faces a light: what a copy shifted away from the
// light does not cover.
QPainterPath rimOf(const QPainterPath &shape, QPointF awayFromLight)
{
    return shape.subtracted(shape.translated(awayFromLight));
}

void strokeInside(QPainter &p, const QPainterPath &shape, const QPen &pen)
{
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.strokePath(shape, pen);
    p.restore();
}

// ---------------------------------------------------------------------------
// Fonts. The lettering must come from the Noto CJK families; a fallback font
// would quietly draw boxes instead of the button labels.

QFont notoFont(const QString &family, qreal pixelSize, QFont::Weight weight)
{
    QFont font(family);
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void requireGlyphs(const QFont &font, const QString &text)
{
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    if (!raw.isValid() || !raw.familyName().startsWith(u"Noto"_s))
        fail(u"font %1 is not installed (got %2); install fonts-noto-cjk"_s.arg(
                font.family(), raw.familyName()));
    for (const char32_t c : text.toUcs4()) {
        if (c != U' ' && !raw.supportsCharacter(c))
            fail(u"font %1 has no glyph for U+%2"_s.arg(raw.familyName())
                         .arg(quint32(c), 4, 16, QLatin1Char('0')));
    }
}

QFont serifBold(qreal pixelSize)
{
    return notoFont(u"Noto Serif CJK SC"_s, pixelSize, QFont::Bold);
}

// Text as an outline centred on a point, so it can take gradients and strokes.
QPainterPath textPath(const QString &text, const QFont &font, QPointF centre)
{
    requireGlyphs(font, text);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    return path.translated(centre - box.center());
}

// ---------------------------------------------------------------------------
// Output

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(u"cannot write %1"_s.arg(path));
    std::printf("wrote %s\n", qPrintable(path));
}

QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        fail(u"cannot encode %1"_s.arg(QLatin1StringView(format)));
    return bytes;
}

// 24 bits per pixel, uncompressed, no colour table.
void saveBmp(const QImage &image, const QString &path)
{
    writeFile(path, encode(image.convertToFormat(QImage::Format_RGB888), "BMP"));
}

void savePngRgb(const QImage &image, const QString &path)
{
    writeFile(path, encode(image.convertToFormat(QImage::Format_RGB32), "PNG"));
}

void savePngRgba(const QImage &image, const QString &path)
{
    writeFile(path, encode(image.convertToFormat(QImage::Format_ARGB32), "PNG"));
}

// An icon container with one uncompressed 32-bit DIB per image: the form every
// Windows version reads for sizes below 256.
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
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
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

// ---------------------------------------------------------------------------
// Launcher background, 1115 x 691, shown stretched to the 1134 x 691 window.

constexpr int BackgroundWidth = 1115;
constexpr int BackgroundHeight = 691;
constexpr qreal WindowWidth = 1134;

qreal toPicture(qreal windowX)
{
    return windowX * BackgroundWidth / WindowWidth;
}

QRectF windowRect(qreal x, qreal y, qreal w, qreal h)
{
    return QRectF(QPointF(toPicture(x), y), QPointF(toPicture(x + w), y + h));
}

// Where the launcher's controls sit, in picture coordinates.
struct LauncherLayout
{
    QRectF lobby = windowRect(370, 195, 675, 360);
    std::array<QRectF, 4> links = { windowRect(370, 104, 130, 60), windowRect(500, 104, 130, 60),
                                    windowRect(785, 104, 130, 60), windowRect(915, 104, 130, 60) };
    QRectF close = windowRect(1050, 60, 36, 36);
    QRectF frame = QRectF(QPointF(toPicture(322), 40), QPointF(toPicture(1108), 610));
    qreal centreX = toPicture(707.5);
    QPointF sigilCentre = QPointF(200, 336);
    qreal sigilRadius = 212;
};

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
        const qreal a = qDegreesToRadians(i * 22.5 + 11.25);
        const qreal len = (i % 2 == 0) ? 20 : 11;
        const QPointF dir(qCos(a), qSin(a));
        const QPointF side(-dir.y(), dir.x());
        const QPointF base = l.sigilCentre + dir * (l.sigilRadius - 4);
        p = p.united(polygonPath({ base + side * 9, base + dir * (len + 4), base - side * 9 }));
    }
    return p;
}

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

// The figure: a hooded battle-mage with a crystal staff, facing the viewer.
struct Figure
{
    QPainterPath cape;
    QPainterPath robe;
    QPainterPath tabard;
    QPainterPath torso;
    QPainterPath hood;
    QPainterPath face;
    QPainterPath leftPauldron;
    QPainterPath rightPauldron;
    QPainterPath leftArm;
    QPainterPath rightArm;
    QPainterPath staff;
    QPainterPath boots;
    QPointF crystal = QPointF(322, 150);
    QPointF flame = QPointF(94, 362);

    Figure()
    {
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

    QPainterPath silhouette() const
    {
        QPainterPath all = cape.united(robe).united(torso).united(hood).united(leftPauldron)
                                   .united(rightPauldron).united(leftArm).united(rightArm)
                                   .united(staff).united(boots);
        return all.united(diamondPath(crystal, 18, 42)).simplified();
    }
};

void drawGlow(QPainter &p, QPointF centre, qreal radius, const QColor &colour)
{
    QRadialGradient g(centre, radius);
    QColor edge = colour;
    edge.setAlpha(0);
    g.setColorAt(0, colour);
    QColor midColour = colour;
    midColour.setAlphaF(colour.alphaF() * 0.35f);
    g.setColorAt(0.45, midColour);
    g.setColorAt(1, edge);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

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
    Noise runes(0x5eed1234u);
    const int runeCount = 40;
    for (int i = 0; i < runeCount; ++i) {
        p.save();
        p.translate(c);
        p.rotate(360.0 * i / runeCount);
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
            const qreal a = qDegreesToRadians(-90.0 + t * 60.0 + k * 120.0);
            triangle << c + QPointF(qCos(a), qSin(a)) * star;
        }
        p.drawPolygon(triangle);
    }
    p.drawEllipse(c, star * 0.5, star * 0.5);

    drawGlow(p, QPointF(190, 210), 190, rgb(0xff7a2a, 110));
}

// Embers drifting in the sigil behind the figure.
void drawEmbers(QPainter &p, const LauncherLayout &l)
{
    Noise noise(0xe3b3125u);
    for (int i = 0; i < 60; ++i) {
        const qreal angle = noise.range(0, 2 * M_PI);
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

void fillShaded(QPainter &p, const QPainterPath &shape, const QBrush &brush,
                const QColor &rimLight = rgb(0xff9a48, 190))
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(shape);
    // Light from the crystal, up and to the right.
    p.setBrush(rimLight);
    p.drawPath(rimOf(shape, QPointF(-3.5, 2.5)));
    // A dim red back light from the sigil on the other side.
    p.setBrush(rgb(0xa0281c, 110));
    p.drawPath(rimOf(shape, QPointF(2.5, 0)));
    p.setPen(QPen(Ink::Edge, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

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
    p.drawArc(QRectF(158, 250, 70, 64), 200 * 16, 140 * 16);
    // Belt with a gem buckle.
    const QRectF belt(154, 390, 78, 16);
    p.setPen(QPen(Ink::Edge, 1.5));
    p.setBrush(metalGradient(belt.top(), belt.bottom()));
    p.drawRect(belt);
    p.setBrush(Ink::Crimson);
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
    p.setClipPath(f.hood);
    drawGlow(p, QPointF(236, 160), 46, rgb(0xc8603a, 70));
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0x5a140e));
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
    strokeInside(p, f.face, QPen(rgb(0x000000, 200), 5));
    p.setPen(QPen(Ink::GoldMid, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(f.face);
    for (const QPointF eye : { QPointF(185, 180), QPointF(201, 180) }) {
        drawGlow(p, eye, 9, rgb(0xffb040, 200));
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(0xfff0c0));
        p.drawEllipse(eye, 3.2, 1.6);
    }

    // Flame in the open hand.
    drawGlow(p, f.flame, 70, rgb(0xff8a2a, 180));
    QPainterPath flame;
    flame.moveTo(f.flame + QPointF(2, -36));
    flame.cubicTo(f.flame + QPointF(20, -12), f.flame + QPointF(18, 12), f.flame + QPointF(0, 14));
    flame.cubicTo(f.flame + QPointF(-18, 12), f.flame + QPointF(-16, -8), f.flame + QPointF(-6, -18));
    flame.cubicTo(f.flame + QPointF(-4, -10), f.flame + QPointF(4, -20), f.flame + QPointF(2, -36));
    QRadialGradient flameFill(f.flame + QPointF(0, 4), 24);
    flameFill.setColorAt(0, rgb(0xffffe0));
    flameFill.setColorAt(0.5, rgb(0xffc050));
    flameFill.setColorAt(1, rgb(0xff5a10));
    p.setPen(Qt::NoPen);
    p.setBrush(flameFill);
    p.drawPath(flame);
}

QImage panelTexture(QSize size, quint32 seed)
{
    QImage texture(size, QImage::Format_ARGB32_Premultiplied);
    Noise noise(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(texture.scanLine(y));
        const qreal t = qreal(y) / size.height();
        const QColor base = mix(Ink::Panel, Ink::PanelDeep, t);
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(noise.next() % 7) - 3;
            line[x] = qRgb(qBound(0, base.red() + grain, 255), qBound(0, base.green() + grain, 255),
                           qBound(0, base.blue() + grain, 255));
        }
    }
    return texture;
}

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

void drawFrame(QPainter &p, const LauncherLayout &l)
{
    const QPainterPath outline = framePath(l);
    const QPainterPath body = chamferedRect(l.frame, 26);

    p.save();
    p.setClipPath(outline);
    p.drawImage(0, 0, panelTexture(QSize(BackgroundWidth, BackgroundHeight), 0x1234abcdu));
    // A faint warm light from the top of the panel.
    QRadialGradient warmth(QPointF(l.centreX, 40), 520);
    warmth.setColorAt(0, rgb(0x6a2a12, 90));
    warmth.setColorAt(1, rgb(0x6a2a12, 0));
    p.fillRect(l.frame, warmth);
    p.restore();

    // Outer border: a dark edge, a gold band, a dark gap and a thin gold line.
    p.setPen(QPen(Ink::Edge, 4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    const QPainterPath band = chamferedRect(l.frame.adjusted(6, 6, -6, -6), 22);
    drawBevelledBorder(p, band, 5);
    p.setPen(QPen(rgb(0xb98a44, 150), 1));
    p.drawPath(chamferedRect(l.frame.adjusted(14, 14, -14, -14), 17));

    // Corner bosses with a gem each.
    const std::array<QPointF, 4> corners = { l.frame.topLeft(), l.frame.topRight(),
                                             l.frame.bottomRight(), l.frame.bottomLeft() };
    for (const QPointF &corner : corners) {
        const QPainterPath boss = diamondPath(corner, 22, 22);
        p.setPen(QPen(Ink::Edge, 2));
        p.setBrush(metalGradient(corner.y() - 22, corner.y() + 22));
        p.drawPath(boss);
        p.setBrush(rgb(0x2a0806));
        p.drawPath(diamondPath(corner, 12, 12));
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
        const qreal x = l.links[1].right() + 12 + i * ((l.links[2].left() - l.links[1].right() - 24) / 8);
        p.drawLine(QPointF(x, rail.top() + 8), QPointF(x, rail.bottom() - 8));
    }

    // The lobby well: a gilt moulding around a dark recess.
    const QRectF well = l.lobby.adjusted(-10, -10, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0x050302));
    p.drawRect(well);
    drawBevelledBorder(p, chamferedRect(well.adjusted(-3, -3, 3, 3), 8), 4);
    p.setPen(QPen(rgb(0xb98a44, 170), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(l.lobby.adjusted(-4, -4, 4, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink::Lobby);
    p.drawRect(l.lobby);

    // Ornament under the well: a gilt line fading out from a central lozenge.
    const qreal oy = l.lobby.bottom() + 28;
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
    p.drawEllipse(closeCentre, 23, 23);
    p.setBrush(rgb(0x0c0705));
    p.drawEllipse(closeCentre, 19, 19);
}

void drawEmblem(QPainter &p, QPointF centre, qreal radius, qreal glow = 0);

void drawCrest(QPainter &p, const LauncherLayout &l)
{
    const QPainterPath crest = crestPath(l);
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
    const QPainterPath logo = textPath(u"Quelvard"_s, serifBold(58), QPointF(l.centreX, 54));
    p.setPen(QPen(rgb(0x000000, 160), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(logo.translated(1.5, 2.5));
    p.setPen(QPen(rgb(0x2a0e04), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(logo);
    p.setPen(Qt::NoPen);
    p.setBrush(metalGradient(logo.boundingRect().top(), logo.boundingRect().bottom()));
    p.drawPath(logo);

    // Medallion hanging from the crest between the link buttons.
    drawEmblem(p, QPointF(l.centreX, 132), 30, 0.0);
}

// The brand mark: a gilt ring round a red field with a "Q".
void drawEmblem(QPainter &p, QPointF c, qreal r, qreal glow)
{
    p.save();
    p.setPen(QPen(Ink::Edge, qMax(1.0, r / 14)));
    p.setBrush(metalGradient(c.y() - r, c.y() + r, glow));
    p.drawEllipse(c, r, r);
    const qreal inner = r * 0.78;
    QRadialGradient field(c - QPointF(r * 0.25, r * 0.3), inner * 1.3);
    field.setColorAt(0, mix(rgb(0xd8362a), rgb(0xff7040), glow));
    field.setColorAt(0.55, rgb(0x8a1410));
    field.setColorAt(1, rgb(0x3a0606));
    p.setPen(QPen(rgb(0x2a0604), qMax(0.8, r / 20)));
    p.setBrush(field);
    p.drawEllipse(c, inner, inner);

    const QPainterPath q = textPath(u"Q"_s, serifBold(r * 1.32), c + QPointF(0, r * 0.02));
    if (r >= 12) {
        p.setPen(QPen(rgb(0x1a0402), r / 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(q);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(metalGradient(q.boundingRect().top(), q.boundingRect().bottom(), glow));
    p.drawPath(q);
    p.restore();
}

// Keeps only fully opaque and fully transparent pixels: the launcher window
// cuts its outline from this picture, so there is no half-transparent edge.
QImage hardenOutline(const QImage &art, const QPainterPath &outline)
{
    QImage mask(art.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillPath(outline, Qt::white);
    }
    QImage out(art.size(), QImage::Format_ARGB32);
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

QImage launcherBackground()
{
    const LauncherLayout l;
    const Figure figure;
    const QPainterPath outline = framePath(l)
                                         .united(sigilPath(l))
                                         .united(groundPath())
                                         .united(figure.silhouette())
                                         .simplified();

    QImage art = blankImage(BackgroundWidth, BackgroundHeight);
    {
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

// ---------------------------------------------------------------------------
// Launcher skin buttons: drawn over the part of the background they cover, so
// their corners match it.

QImage backgroundUnder(const QImage &background, const QRectF &pictureRect, QSize size)
{
    QImage image = blankImage(size.width(), size.height(), Ink::Edge);
    QPainter p(&image);
    setupPainter(p);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), background, pictureRect);
    return image;
}

QImage linkButton(const QImage &under, const QString &label, bool hover)
{
    QImage image = under;
    QPainter p(&image);
    setupPainter(p);
    const QRectF plate = QRectF(image.rect()).adjusted(3.5, 4.5, -3.5, -4.5);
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
    p.setPen(QPen(QBrush(metalGradient(plate.top(), plate.bottom(), hover ? 0.35 : 0)), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.setPen(QPen(hover ? rgb(0xffcf7a, 150) : rgb(0xb98a44, 110), 1));
    p.drawPath(chamferedRect(plate.adjusted(4, 4, -4, -4), 6));

    const QPainterPath text = textPath(label, serifBold(21), plate.center() + QPointF(0, 0.5));
    p.setPen(QPen(rgb(0x000000, 170), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(text.translated(1, 1.5));
    p.setPen(Qt::NoPen);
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
    const QPointF c(18, 18);
    if (hover)
        drawGlow(p, c, 18, rgb(0xff7a2a, 150));
    QRadialGradient face(c - QPointF(4, 5), 18);
    face.setColorAt(0, hover ? rgb(0x6a3420) : rgb(0x3e3430));
    face.setColorAt(0.7, hover ? rgb(0x2e120a) : rgb(0x1a1412));
    face.setColorAt(1, rgb(0x0a0706));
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

// ---------------------------------------------------------------------------
// Game window title bar

constexpr int TitleHeight = 30;

// The title bar's colour by row: a bright orange top line over a dark red
// gradient. Tile, strip, logo and buttons all use it, so they line up.
QColor titleRow(int y)
{
    if (y == 0)
        return rgb(0xffa438);
    if (y == 1)
        return rgb(0xc4561c);
    const qreal t = qreal(y - 2) / (TitleHeight - 3);
    if (t < 0.2)
        return mix(rgb(0x9a2616), rgb(0x7e1a10), t / 0.2);
    return mix(rgb(0x7e1a10), rgb(0x3e0806), (t - 0.2) / 0.8);
}

QImage titleBackground(int width)
{
    QImage image = blankImage(width, TitleHeight);
    for (int y = 0; y < TitleHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const QRgb c = titleRow(y).rgba();
        for (int x = 0; x < width; ++x)
            line[x] = c;
    }
    return image;
}

// 70 px wide and repeated across the bar, so the pattern has a 70 px period.
QImage titleTile()
{
    QImage image = titleBackground(70);
    QPainter p(&image);
    setupPainter(p);
    p.setClipRect(QRect(0, 2, 70, TitleHeight - 2));
    p.setPen(QPen(rgb(0x000000, 34), 1));
    for (int k = -1; k <= 2; ++k) {
        const qreal x = k * 35.0;
        p.drawPolygon(QPolygonF({ QPointF(x + 17.5, 4), QPointF(x + 35, 16), QPointF(x + 17.5, 28),
                                  QPointF(x, 16) }));
    }
    p.setPen(QPen(rgb(0xffb070, 22), 1));
    for (int k = -1; k <= 2; ++k) {
        const qreal x = k * 35.0;
        p.drawPolygon(QPolygonF({ QPointF(x + 17.5, 5), QPointF(x + 34, 16), QPointF(x + 17.5, 27),
                                  QPointF(x + 1, 16) }));
    }
    p.end();
    Noise noise(0x7117e5u);
    for (int y = 2; y < TitleHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(noise.next() % 5) - 2;
            line[x] = qRgb(qBound(0, qRed(line[x]) + grain, 255), qBound(0, qGreen(line[x]) + grain, 255),
                           qBound(0, qBlue(line[x]) + grain, 255));
        }
    }
    return image;
}

QImage titleLogo()
{
    QImage image = titleBackground(148);
    QPainter p(&image);
    setupPainter(p);
    drawEmblem(p, QPointF(15.5, 15.5), 11.5);
    const QString caption = u"Quelvard - Demo"_s;
    const QFont font = serifBold(13);
    requireGlyphs(font, caption);
    p.setFont(font);
    p.setPen(rgb(0x1a0202, 200));
    p.drawText(QPointF(33, 21), caption);
    p.setPen(Ink::Cream);
    p.drawText(QPointF(32, 20), caption);
    return image;
}

enum class Glyph { Close, Maximize, Minimize, Menu, Restore };

QImage titleButton(Glyph glyph, bool hover)
{
    QImage image = titleBackground(30);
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
            p.setPen(pen);
            p.drawRect(QRectF(10, 10.5, 10, 9));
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

// ---------------------------------------------------------------------------
// Icons

QImage icon(int size)
{
    QImage image = blankImage(size, size);
    QPainter p(&image);
    setupPainter(p);
    const QPointF c(size / 2.0, size / 2.0);
    if (size >= 24) {
        drawEmblem(p, c, size / 2.0 - 1.0);
        return image;
    }
    // Tray size: the gilt ring shrinks to a line and the letter is drawn
    // hinted, so it stays readable at 16 pixels.
    QRadialGradient field(c - QPointF(2, 2.5), size * 0.6);
    field.setColorAt(0, rgb(0xe0402c));
    field.setColorAt(1, rgb(0x6a0c08));
    p.setPen(QPen(Ink::Edge, 1));
    p.setBrush(field);
    p.drawEllipse(c, size / 2.0 - 0.5, size / 2.0 - 0.5);
    p.setPen(QPen(Ink::Gold, 1.1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, size / 2.0 - 1.6, size / 2.0 - 1.6);
    QFont font = notoFont(u"Noto Sans CJK SC"_s, size * 0.64, QFont::Bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    requireGlyphs(font, u"Q"_s);
    p.setFont(font);
    p.setPen(rgb(0xfff0b8));
    p.drawText(QRectF(0, -1, size, size), Qt::AlignCenter, u"Q"_s);
    return image;
}

// ---------------------------------------------------------------------------

void generate(const QDir &artwork, const QDir &windows)
{
    const QImage background = launcherBackground();
    savePngRgba(background, artwork.filePath(u"launcher/background.png"_s));

    auto saveSkins = [&](const QString &stem, const std::function<QImage(bool)> &draw) {
        const QImage normal = draw(false);
        saveBmp(normal, artwork.filePath(stem + u"-normal.bmp"_s));
        saveBmp(draw(true), artwork.filePath(stem + u"-over.bmp"_s));
        // Pressing shows the resting face.
        saveBmp(normal, artwork.filePath(stem + u"-down.bmp"_s));
    };

    const LauncherLayout l;
    const QImage underClose = backgroundUnder(background, l.close, QSize(36, 36));
    saveSkins(u"launcher/close"_s, [&](bool hover) { return closeButton(underClose, hover); });

    const std::array<std::pair<QString, QString>, 4> links = {
        std::pair(u"home"_s, u"游戏官网"_s), std::pair(u"recharge"_s, u"快速充值"_s),
        std::pair(u"service"_s, u"客服中心"_s), std::pair(u"forum"_s, u"火爆论坛"_s)
    };
    for (std::size_t i = 0; i < links.size(); ++i) {
        const QImage under = backgroundUnder(background, l.links[i], QSize(130, 60));
        saveSkins(u"launcher/"_s + links[i].first,
                  [&](bool hover) { return linkButton(under, links[i].second, hover); });
    }

    const std::array<std::pair<QString, Glyph>, 5> titleButtons = {
        std::pair(u"close"_s, Glyph::Close), std::pair(u"maximize"_s, Glyph::Maximize),
        std::pair(u"minimize"_s, Glyph::Minimize), std::pair(u"menu"_s, Glyph::Menu),
        std::pair(u"restore"_s, Glyph::Restore)
    };
    for (const auto &[stem, glyph] : titleButtons) {
        const Glyph g = glyph;
        saveSkins(u"game/"_s + stem, [g](bool hover) { return titleButton(g, hover); });
    }

    savePngRgb(titleLogo(), artwork.filePath(u"game/title-logo.png"_s));
    savePngRgb(titleBackground(9), artwork.filePath(u"game/title-strip.png"_s));
    saveBmp(titleTile(), artwork.filePath(u"game/title-tile.bmp"_s));

    savePngRgba(icon(16), artwork.filePath(u"tray.png"_s));
    const QImage icon48 = icon(48);
    const QImage icon32 = icon(32);
    savePngRgba(icon48, artwork.filePath(u"icon-48.png"_s));
    savePngRgba(icon32, artwork.filePath(u"icon-32.png"_s));
    writeFile(windows.filePath(u"quelvard.ico"_s), icoFile({ icon48, icon32 }));
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: artwork-generator <artwork-dir> [<windows-dir>]\n");
        return 2;
    }
    const QDir artwork(args.at(1));
    const QDir windows(args.size() == 3 ? args.at(2) : artwork.filePath(u"../windows"_s));
    try {
        generate(artwork, windows);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "artwork-generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
