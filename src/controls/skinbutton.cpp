#include "controls/skinbutton.h"

#include "controls/artworkpicture.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {

// Skins are drawn opaque: any alpha channel a caller's picture carries is dropped.
QPixmap opaque(const QPixmap &pixmap)
{
    if (!pixmap.hasAlphaChannel())
        return pixmap;
    return QPixmap::fromImage(pixmap.toImage().convertToFormat(QImage::Format_RGB32));
}

} // namespace

using namespace Qt::StringLiterals;

SkinButton::SkinButton(QWidget *parent)
    : SkinnedButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 50, 50);
}

void SkinButton::skinSet(Skin which)
{
    if (which == Skin::Normal)
        showSkin(Skin::Normal);
}

void SkinButton::loadSkins(const QString &base)
{
    const qreal ratio = devicePixelRatioF();
    setSkinNormal(loadArtwork(base + u"-normal.bmp"_s, ratio));
    setSkinOver(loadArtwork(base + u"-over.bmp"_s, ratio));
    setSkinDown(loadArtwork(base + u"-down.bmp"_s, ratio));
}

void SkinButton::loadSkins(const QString &folder, std::initializer_list<InFolder> buttons)
{
    for (const InFolder &entry : buttons)
        entry.button->loadSkins(folder + QLatin1StringView(entry.name));
}

// An empty picture draws nothing, so whatever was shown before stays.
void SkinButton::showSkin(Skin which)
{
    const QPixmap pixmap = skin(which);
    if (pixmap.isNull())
        return;
    m_shown = opaque(pixmap);
    update();
}

void SkinButton::paintEvent(QPaintEvent *)
{
    if (m_shown.isNull())
        return;
    // Own size, top-left, cut at the edges; any uncovered part keeps the
    // parent's painting. A picture of another density than the screen's (2x
    // on a 1.5x screen) is scaled smoothly, not by dropping pixels.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(0, 0, m_shown);
}

void SkinButton::press(const QMouseEvent &event)
{
    if (event.button() == Qt::LeftButton)
        showSkin(Skin::Down);
}

bool SkinButton::releaseClicks(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    // Measured against the resting picture as it is now, not the widget, and
    // inclusive at both ends: one pixel past the right or bottom edge still
    // counts. In points, as the widget is: a 2x picture has twice the pixels.
    const int x = qFloor(event.position().x());
    const int y = qFloor(event.position().y());
    const QSizeF resting = skinNormal().deviceIndependentSize();
    return x >= 0 && x <= resting.width() && y >= 0 && y <= resting.height();
}
