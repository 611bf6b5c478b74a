#include "controls/pictureswapbutton.h"

#include "core/logging.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

PictureSwapButton::PictureSwapButton(QWidget *parent)
    : SkinnedButton(parent)
{
    resize(105, 105);
}

void PictureSwapButton::setTransparentColor(const QColor &color)
{
    m_transparentColor = color;
    update();
}

// The shown picture is a copy of the skin (QPixmap copies on write), so a
// skin changed later does not reach it until it is swapped in again.
void PictureSwapButton::showSkin(Skin which)
{
    m_picture = skin(which);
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

void PictureSwapButton::enterEvent(QEnterEvent *event)
{
    SkinnedButton::enterEvent(event);
    qCDebug(lcControls, "dodoodododod");
}

void PictureSwapButton::press(const QMouseEvent &event)
{
    showSkin(Skin::Down);
    if (event.button() == Qt::LeftButton)
        m_leftPressed = true;
}

// Any button swaps the picture; only a left press and release that both land
// on the control make a click.
bool PictureSwapButton::releaseClicks(const QMouseEvent &event)
{
    const bool click = m_leftPressed && event.button() == Qt::LeftButton
        && rect().contains(QPoint(qFloor(event.position().x()), qFloor(event.position().y())));
    if (event.button() == Qt::LeftButton)
        m_leftPressed = false;
    return click;
}
