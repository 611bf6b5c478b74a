#include "forms/windowdragger.h"

#include <QWidget>
#include <QWindow>

WindowDragger::WindowDragger(QWidget *window)
    : m_window(window)
{
}

void WindowDragger::press(HitArea area, QPoint globalPos)
{
    m_area = HitArea::Client;
    if (area == HitArea::Client)
        return;

    if (QWindow *handle = m_window->windowHandle()) {
        const bool started = area == HitArea::Caption ? handle->startSystemMove()
                                                       : handle->startSystemResize(edgesFor(area));
        if (started)
            return;
    }
    m_area = area;
    m_pressPos = globalPos;
    m_startGeometry = m_window->geometry();
}

bool WindowDragger::move(QPoint globalPos)
{
    if (m_area == HitArea::Client)
        return false;

    const QPoint delta = globalPos - m_pressPos;
    if (m_area == HitArea::Caption) {
        m_window->move(m_startGeometry.topLeft() + delta);
        return true;
    }

    QRect geometry = m_startGeometry;
    const QSize minimum = m_window->minimumSize();
    const Qt::Edges edges = edgesFor(m_area);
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
    m_area = HitArea::Client;
}
