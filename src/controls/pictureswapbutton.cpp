#include "controls/pictureswapbutton.h"

#include "core/logging.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

PictureSwapButton::PictureSwapButton(QWidget *parent)
    : QWidget(parent)
{
    resize(105, 105);
}

void PictureSwapButton::setSkinNormal(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    m_skinNormal = pixmap;
    swapIn(m_skinNormal);
}

void PictureSwapButton::setSkinOver(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    m_skinOver = pixmap;
    swapIn(m_skinOver);
}

void PictureSwapButton::setSkinDown2(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    m_skinDown2 = pixmap;
    swapIn(m_skinDown2);
}

void PictureSwapButton::setTransparentColor(const QColor &color)
{
    m_transparentColor = color;
    update();
}

// The shown picture is a copy of the skin (QPixmap copies on write), so a
// skin changed later does not reach it until it is swapped in again.
void PictureSwapButton::swapIn(const QPixmap &skin)
{
    m_picture = skin;
    update();
}

QImage PictureSwapButton::composed(const QColor &face) const
{
    QImage image = m_picture.toImage().convertToFormat(QImage::Format_ARGB32);
    QRgb key;
    if (m_transparentColor.isValid())
        key = m_transparentColor.rgba();
    else if (m_picture.depth() == 1) // a two-colour picture keys on white
        key = qRgb(255, 255, 255);
    else
        key = image.pixel(0, image.height() - 1);

    const QRgb faceRgb = face.rgba();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key)
                line[x] = faceRgb;
        }
    }
    return image;
}

void PictureSwapButton::paintEvent(QPaintEvent *)
{
    const QColor face = palette().color(QPalette::Button);
    QPainter painter(this);
    painter.fillRect(rect(), face);
    if (!m_picture.isNull())
        painter.drawImage(0, 0, composed(face));
}

void PictureSwapButton::enterEvent(QEnterEvent *)
{
    swapIn(m_skinOver);
    qCDebug(lcControls, "dodoodododod");
}

void PictureSwapButton::leaveEvent(QEvent *)
{
    swapIn(m_skinNormal);
}

void PictureSwapButton::mousePressEvent(QMouseEvent *event)
{
    swapIn(m_skinDown2);
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
}

// Any button swaps the picture; only a left press and release that both land
// on the control make a click.
void PictureSwapButton::mouseReleaseEvent(QMouseEvent *event)
{
    swapIn(m_skinOver);
    const bool click = m_leftPressed && event->button() == Qt::LeftButton
        && rect().contains(QPoint(qFloor(event->position().x()), qFloor(event->position().y())));
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
    if (click)
        emit clicked();
}
