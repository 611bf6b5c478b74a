#include "forms/windowdragger.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <utility>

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
        const HitArea area = std::exchange(m_pressedArea, HitArea::Client);
        if (startSystemDrag(area))
            return true;
        m_draggedArea = area;
        m_startGeometry = m_window->geometry();
    }
    if (m_draggedArea == HitArea::Client)
        return false;

    const QPoint delta = globalPos - m_pressPos;
    if (m_draggedArea == HitArea::Caption) {
        m_window->move(m_startGeometry.topLeft() + delta);
        return true;
    }

    QRect geometry = m_startGeometry;
    const QSize minimum = m_window->minimumSize();
    const Qt::Edges edges = edgesFor(m_draggedArea);
    if (edges & Qt::LeftEdge)
        geometry.setLeft(qMin(geometry.left() + delta.x(), geometry.right() + 1 - minimum.width()));
    if (edges & Qt::RightEdge)
        geometry.setRight(qMax(geometry.right() + delta.x(), geometry.left() - 1 + minimum.width()));
    if (edges & Qt::TopEdge)
        geometry.setTop(qMin(geometry.top() + delta.y(), geometry.bottom() + 1 - minimum.height()));
    if (edges & Qt::BottomEdge)
        geometry.setBottom(qMax(geometry.bottom() + delta.y(), geometry.top() - 1 + minimum.height()));
    m_window->setGeometry(geometry);
    return true;
}

void WindowDragger::release()
{
    m_pressedArea = HitArea::Client;
    m_draggedArea = HitArea::Client;
}

bool WindowDragger::startSystemDrag(HitArea area)
{
    QWindow *handle = m_window->windowHandle();
    if (!handle)
        return false;
    return area == HitArea::Caption ? handle->startSystemMove()
                                    : handle->startSystemResize(edgesFor(area));
}
