/*
 * Keeps the three pictures and turns pointer events into skin changes and clicks, through the
 * virtual functions each button fills in.
 */
#include "controls/skinnedbutton.h"

#include <QMouseEvent>

void SkinnedButton::setSkin(Skin which, const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    m_skins[int(which)] = pixmap;
    skinSet(which);
}

void SkinnedButton::enterEvent(QEnterEvent *)
{
    showSkin(Skin::Over);
}

void SkinnedButton::leaveEvent(QEvent *)
{
    showSkin(Skin::Normal);
}

void SkinnedButton::mousePressEvent(QMouseEvent *event)
{
    press(*event);
}

void SkinnedButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Done before clicked() goes out, so slots run after the swap.
    showSkin(Skin::Over);
    if (releaseClicks(*event))
        emit clicked();
}
