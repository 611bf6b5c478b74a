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
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 50, 50);
}

// QPixmap is implicitly shared and copies on write, so keeping a copy is
// enough to keep the caller's later changes out of the control.
void SkinButton::setSkinNormal(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    m_skinNormal = pixmap;
    drawSkin(m_skinNormal);
}

void SkinButton::setSkinOver(const QPixmap &pixmap)
{
    if (!pixmap.isNull())
        m_skinOver = pixmap;
}

void SkinButton::setSkinDown(const QPixmap &pixmap)
{
    if (!pixmap.isNull())
        m_skinDown = pixmap;
}

void SkinButton::loadSkins(const QString &base)
{
    const qreal ratio = devicePixelRatioF();
    setSkinNormal(loadArtwork(base + u"-normal.bmp"_s, ratio));
    setSkinOver(loadArtwork(base + u"-over.bmp"_s, ratio));
    setSkinDown(loadArtwork(base + u"-down.bmp"_s, ratio));
}

// An empty picture draws nothing, so whatever was shown before stays.
void SkinButton::drawSkin(const QPixmap &pixmap)
{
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

void SkinButton::enterEvent(QEnterEvent *)
{
    drawSkin(m_skinOver);
}

void SkinButton::leaveEvent(QEvent *)
{
    drawSkin(m_skinNormal);
}

void SkinButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        drawSkin(m_skinDown);
}

void SkinButton::mouseReleaseEvent(QMouseEvent *event)
{
    drawSkin(m_skinOver);
    if (event->button() != Qt::LeftButton)
        return;

    // Measured against the resting picture as it is now, not the widget, and
    // inclusive at both ends: one pixel past the right or bottom edge still
    // counts. In points, as the widget is: a 2x picture has twice the pixels.
    const int x = qFloor(event->position().x());
    const int y = qFloor(event->position().y());
    const QSizeF skin = m_skinNormal.deviceIndependentSize();
    if (x < 0 || x > skin.width())
        return;
    if (y < 0 || y > skin.height())
        return;
    emit clicked();
}
