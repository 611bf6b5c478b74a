// The game window's title bar: its background tile and strip, the logo and
// the window buttons.

#pragma once

#include <QImage>

namespace artwork {

constexpr int TitleHeight = 30;

// Sizes in points; `scale` pixels a point.
QImage titleBackground(int width, int scale);
// 70 points wide and repeated across the bar, so the pattern has a 70 point period.
QImage titleTile(int scale);
QImage titleLogo(int scale);

enum class Glyph { Close, Maximize, Minimize, Menu, Restore };

QImage titleButton(Glyph glyph, bool hover, int scale);

} // namespace artwork
