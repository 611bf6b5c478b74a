// The game window's title bar: its background tile and strip, the logo and
// the window buttons.

#pragma once

#include <QImage>

namespace artwork {

constexpr int TitleHeight = 30;

QImage titleBackground(int width);
// 70 px wide and repeated across the bar, so the pattern has a 70 px period.
QImage titleTile();
QImage titleLogo();

enum class Glyph { Close, Maximize, Minimize, Menu, Restore };

QImage titleButton(Glyph glyph, bool hover);

} // namespace artwork
