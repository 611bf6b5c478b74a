// Drawing helpers and the palette every picture shares.

#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <initializer_list>

namespace artwork {

[[noreturn]] void fail(const QString &message);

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

QColor rgb(quint32 value, int alpha = 255);
QColor mix(const QColor &a, const QColor &b, qreal t);

// Palette shared by the launcher and the game window.
namespace Ink {
inline const QColor Edge = rgb(0x0a0604);
inline const QColor Panel = rgb(0x1a110b);
inline const QColor PanelDeep = rgb(0x0f0a06);
inline const QColor Lobby = rgb(0x0e0905);
inline const QColor GoldLight = rgb(0xfff1be);
inline const QColor Gold = rgb(0xdcab55);
inline const QColor GoldMid = rgb(0xb17c34);
inline const QColor GoldDark = rgb(0x5e3d16);
inline const QColor Ember = rgb(0xff8d2e);
inline const QColor EmberHot = rgb(0xffd27a);
inline const QColor Crimson = rgb(0x8e1c12);
inline const QColor CrimsonDark = rgb(0x3c0906);
inline const QColor Cream = rgb(0xf6e6c4);
} // namespace Ink

// A picture of width x height points drawn at `scale` pixels a point: its
// painters draw in points, so one drawing code serves every density.
QImage blankImage(int width, int height, QColor fill = Qt::transparent, int scale = 1);
void setupPainter(QPainter &p);
// The picture in Format_ARGB32 (straight alpha), the same on every processor.
QImage straightAlpha(const QImage &image);
QLinearGradient metalGradient(qreal y0, qreal y1, qreal brighten = 0);

QPainterPath polygonPath(std::initializer_list<QPointF> points);
QPainterPath ellipsePath(QPointF centre, qreal rx, qreal ry, qreal degrees = 0);
QPainterPath diamondPath(QPointF c, qreal rx, qreal ry);
QPainterPath chamferedRect(const QRectF &r, qreal cut);
// The part of a shape that faces a light: what a copy shifted away from the
// light does not cover.
QPainterPath rimOf(const QPainterPath &shape, QPointF awayFromLight);
void strokeInside(QPainter &p, const QPainterPath &shape, const QPen &pen);
void drawGlow(QPainter &p, QPointF centre, qreal radius, const QColor &colour);

} // namespace artwork
