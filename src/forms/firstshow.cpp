/*
 * Moves a window into place once, going by its size at that moment.
 */
#include "forms/firstshow.h"

#include "core/windowgeometry.h"

#include <QScreen>
#include <QWidget>

void FirstShow::place(QWidget *window, const QRect &area)
{
    if (m_done)
        return;
    // Set before the area check, so an invalid area uses up the one placement too.
    m_done = true;
    if (area.isValid())
        window->move(firstShowPosition(window->size(), area));
}

QRect screenArea(const QWidget *window)
{
    const QScreen *screen = window->screen();
    return screen ? screen->availableGeometry() : QRect();
}
