// Lettering from the fonts bundled with the generator (fonts/, cut from Noto
// CJK), and the brand mark that carries it.

#pragma once

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace artwork {

enum class Lettering { Serif, Sans };

// Makes the bundled fonts known; fails if one does not load.
void loadLetteringFonts();
// Bold, unhinted.
QFont letteringFont(Lettering face, qreal pixelSize);
// Fails unless the font is the bundled one with a glyph for every character:
// a fallback font would quietly draw other shapes, or boxes.
void requireGlyphs(const QFont &font, const QString &text);
QFont serifBold(qreal pixelSize);
// Text as an outline centred on a point, so it can take gradients and strokes.
QPainterPath textPath(const QString &text, const QFont &font, QPointF centre);

// The brand mark: a gilt ring round a red field with a "Q".
void drawEmblem(QPainter &p, QPointF centre, qreal radius, qreal glow = 0);

} // namespace artwork
