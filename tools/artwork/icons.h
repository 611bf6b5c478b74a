// The application icon at the sizes the client and the desktop use.

#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace artwork {

// The emblem; below 24 pixels a simpler tray form.
QImage icon(int size);
// An icon container with one uncompressed 32-bit DIB per image: the form every
// Windows version reads for sizes below 256.
QByteArray icoFile(const QList<QImage> &images);

} // namespace artwork
