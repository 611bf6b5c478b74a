// The application icon at the sizes the client and the desktop use.

#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace artwork {

// The emblem, `size` points square at `scale` pixels a point; below 24 points
// a simpler tray form.
QImage icon(int size, int scale);
// The emblem as an SVG file whose picture is `size` units square: the same
// drawing as icon(size, ...) for the desktop's scalable icon.
QByteArray iconSvg(int size);
// An icon container with one uncompressed 32-bit DIB per image: the form every
// Windows version reads for sizes below 256.
QByteArray icoFile(const QList<QImage> &images);

} // namespace artwork
