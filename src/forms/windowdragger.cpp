#include "forms/windowdragger.h"

#include "forms/draggeometry.h"
#ifdef QUELVARD_X11_DRAG
#include "forms/x11drag.h"
#endif

#include <QApplication>
#include <QLoggingCategory>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcDrag, "quelvard.drag", QtWarningMsg)

} // namespace

WindowDragger::WindowDragger(QWidget *window)
    : m_window(window)
{
}

void WindowDragger::press(HitArea area, QPoint globalPos)
{
    m_pressedArea = area;
    m_draggedArea = HitArea::Client;
    m_pressPos = globalPos;
}

bool WindowDragger::move(QPoint globalPos)
{
    if (m_pressedArea != HitArea::Client) {
        if ((globalPos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return true;
        m_draggedArea = std::exchange(m_pressedArea, HitArea::Client);
        m_startGeometry = m_window->geometry();
        // The window catches up with the pointer first: the window manager
        // only carries it on from where it is when it takes over.
        const QPoint anchor = follow(globalPos);
        if (startSystemDrag(m_draggedArea, anchor)) {
            qCDebug(lcDrag) << "handed to the window manager at" << anchor;
            m_draggedArea = HitArea::Client;
        } else {
            qCDebug(lcDrag) << "the window follows the pointer itself from" << globalPos;
        }
        return true;
    }
    if (m_draggedArea == HitArea::Client)
        return false;
    follow(globalPos);
    return true;
}

QPoint WindowDragger::follow(QPoint globalPos)
{
    const QPoint travel = globalPos - m_pressPos;
    const QRect geometry =
        draggedGeometry(m_draggedArea, m_startGeometry, m_window->minimumSize(), travel);
    if (m_draggedArea == HitArea::Caption)
        m_window->move(geometry.topLeft());
    else
        m_window->setGeometry(geometry);
    return dragAnchor(m_draggedArea, m_startGeometry, geometry, m_pressPos, travel);
}

void WindowDragger::release()
{
    m_pressedArea = HitArea::Client;
    m_draggedArea = HitArea::Client;
}

bool WindowDragger::startSystemDrag(HitArea area, QPoint anchor)
{
    QWindow *handle = m_window->windowHandle();
    if (!handle)
        return false;
#ifdef QUELVARD_X11_DRAG
    if (isX11())
        return startX11MoveResize(handle, moveResizeDirection(area), anchor);
#endif
    // Elsewhere the system takes the pointer's position when it starts.
    return area == HitArea::Caption ? handle->startSystemMove()
                                    : handle->startSystemResize(edgesFor(area));
}
