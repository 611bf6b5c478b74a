#include "controls/artworkpicture.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal DenseRatio = 2;

} // namespace

QString artworkPathFor(const QString &path, qreal devicePixelRatio)
{
    if (devicePixelRatio <= 1)
        return path;
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= path.lastIndexOf(u'/'))
        return path;
    const QString dense = path.left(dot) + u"@2x"_s + path.mid(dot);
    return QFileInfo::exists(dense) ? dense : path;
}

QPixmap loadArtwork(const QString &path, qreal devicePixelRatio)
{
    const QString chosen = artworkPathFor(path, devicePixelRatio);
    QPixmap pixmap(chosen);
    // Set here rather than left to the reader's "@2x" name rule, which an
    // environment variable can switch off.
    if (!pixmap.isNull())
        pixmap.setDevicePixelRatio(chosen == path ? 1 : DenseRatio);
    return pixmap;
}
