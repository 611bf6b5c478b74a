#include "controls/skinbutton.h"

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
    setSkinNormal(QPixmap(base + u"-normal.bmp"_s));
    setSkinOver(QPixmap(base + u"-over.bmp"_s));
    setSkinDown(QPixmap(base + u"-down.bmp"_s));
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
    // parent's painting.
    QPainter painter(this);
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
    // inclusive at both ends: one pixel past the right or bottom edge still counts.
    const int x = qFloor(event->position().x());
    const int y = qFloor(event->position().y());
    if (x < 0 || x > m_skinNormal.width())
        return;
    if (y < 0 || y > m_skinNormal.height())
        return;
    emit clicked();
}
