#pragma once

#include <QPixmap>
#include <QString>

// The client's pictures come at two densities: name.ext, and name@2x.ext
// drawn at twice the size for screens of a higher device pixel ratio.
// QPixmap(path) looks for no "@2x" form by itself, so the choice is made here.

// The form to show at a device pixel ratio: the "@2x" one above 1, where it
// exists, else the picture itself.
QString artworkPathFor(const QString &path, qreal devicePixelRatio);

// That picture, marked with the ratio it was drawn for: its
// deviceIndependentSize() is the 1x size either way, and painters show it at
// that size. Null when the picture does not load.
QPixmap loadArtwork(const QString &path, qreal devicePixelRatio);
