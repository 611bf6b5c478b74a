// Fonts. The lettering comes from fonts bundled with the generator, never the
// system's: another release of a font outlines and hints its letters a shade
// apart, and the committed pictures would no longer match what is drawn.

#include "lettering.h"

#include "drawing.h"

#include <QFontDatabase>
#include <QRadialGradient>
#include <QRawFont>

using namespace Qt::StringLiterals;

namespace artwork {

namespace {

// These names must match the family names inside the bundled files, since requireGlyphs() compares
// them with the font that was really found.
QString familyOf(Lettering face)
{
    return face == Lettering::Serif ? u"Quelvard Lettering Serif"_s : u"Quelvard Lettering Sans"_s;
}

} // namespace

// Must run before any lettering is drawn, and after the GUI application exists, as Qt's font
// database needs one.
void loadLetteringFonts()
{
    for (const QString &file : { u":/lettering/lettering-serif-bold.otf"_s,
                                 u":/lettering/lettering-sans-bold.otf"_s }) {
        if (QFontDatabase::addApplicationFont(file) < 0)
            fail(u"cannot load the bundled font %1"_s.arg(file));
    }
}

QFont letteringFont(Lettering face, qreal pixelSize)
{
    QFont font(familyOf(face));
    // Pixel sizes are whole numbers, so fractions are rounded: an emblem of radius 30 asks for
    // 39.6 and gets 40.
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(QFont::Bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void requireGlyphs(const QFont &font, const QString &text)
{
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::Any);
    // Qt replaces an unknown family without an error, so the name of the resolved font is the only
    // sign of a substitute.
    if (!raw.isValid() || raw.familyName() != font.family())
        fail(u"font %1 is not the bundled one (got %2)"_s.arg(font.family(), raw.familyName()));
    // Going by UTF-32 keeps a character outside the basic plane in one piece instead of two
    // surrogates. Spaces are skipped, as they draw nothing.
    for (const char32_t c : text.toUcs4()) {
        if (c != U' ' && !raw.supportsCharacter(c))
            fail(u"font %1 has no glyph for U+%2; add it in fonts/make-fonts"_s.arg(raw.familyName())
                         .arg(quint32(c), 4, 16, QLatin1Char('0')));
    }
}

QFont serifBold(qreal pixelSize)
{
    return letteringFont(Lettering::Serif, pixelSize);
}

// Centres the box round the drawn outline, not the baseline or the line height, so the result
// depends on which letters the text has.
QPainterPath textPath(const QString &text, const QFont &font, QPointF centre)
{
    requireGlyphs(font, text);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    return path.translated(centre - box.center());
}

void drawEmblem(QPainter &p, QPointF c, qreal r, qreal glow)
{
    p.save();
    // Line widths follow the radius but have a floor, so small emblems keep a visible rim: radius
    // 30 gives about 2.1, while 11.5 would give 0.8 and gets 1.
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
    // On a small emblem the dark outline is left out. The title logo at radius 11.5 goes without
    // it; the crest's at 30 gets one 3 wide.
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

} // namespace artwork
