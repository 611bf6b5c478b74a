// Lettering from the Noto CJK fonts, and the brand mark that carries it.

#pragma once

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace artwork {

QFont notoFont(const QString &family, qreal pixelSize, QFont::Weight weight);
// Fails unless the font is a Noto font with a glyph for every character.
void requireGlyphs(const QFont &font, const QString &text);
QFont serifBold(qreal pixelSize);
// Text as an outline centred on a point, so it can take gradients and strokes.
QPainterPath textPath(const QString &text, const QFont &font, QPointF centre);

// The brand mark: a gilt ring round a red field with a "Q".
void drawEmblem(QPainter &p, QPointF centre, qreal radius, qreal glow = 0);

} // namespace artwork
