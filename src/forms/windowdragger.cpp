/*
 * Turns the mouse events of a window and of its caption strip into one drag state that both event
 * paths share. A press records the area and the position, moves wait out the drag distance and
 * then place the window, and a release puts everything back to idle. HitArea::Client in both area
 * fields is that idle state. It also stands there after a hand-off, when only m_handedOver
 * remembers the drag.
 */
#include "forms/windowdragger.h"

#include "core/draggeometry.h"
#include "core/logging.h"
#include "platform/windowdrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

namespace {

// The cast is unchecked: callers must have seen a mouse event type first, as the switches below
// do.
QPoint globalPos(const QEvent *event)
{
    return hitPoint(static_cast<const QMouseEvent *>(event)->globalPosition());
}

bool isLeftButton(const QEvent *event)
{
    return static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton;
}

} // namespace

// The window is the parent as well, so Qt deletes the filter together with the window it watches.
WindowDragger::WindowDragger(QWidget *window, HitTest hitTest)
    : QObject(window)
    , m_window(window)
    , m_hitTest(std::move(hitTest))
{
    // The hover cursors follow the pointer without a button held.
    window->setMouseTracking(true);
    window->installEventFilter(this);
}

void WindowDragger::addCaption(QWidget *strip, std::function<bool()> enabled)
{
    // A later strip replaces this one; the earlier strip's events then pass through eventFilter()
    // untouched.
    m_caption = strip;
    m_captionEnabled = std::move(enabled);
    strip->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window)
        return windowEvent(event);
    if (watched == m_caption)
        return captionEvent(event);
    return false;
}

bool WindowDragger::windowEvent(QEvent *event)
{
    switch (event->type()) {
    // A double click is a press as well: the window does not tell them apart.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!isLeftButton(event))
            return false;
        // A press on the client area is taken too but starts nothing, since move() reads Client as
        // idle.
        press(m_hitTest(globalPos(event)), globalPos(event));
        return true;
    case QEvent::MouseMove:
        if (move(globalPos(event)))
            return true;
        // With a button held outside a drag, the cursor keeps the shape it had.
        if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            m_window->setCursor(cursorFor(m_hitTest(globalPos(event))));
        return false;
    case QEvent::MouseButtonRelease:
        release();
        return false;
    default:
        return false;
    }
}

bool WindowDragger::captionEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A disabled caption still swallows the press; it just starts no drag.
        if (isLeftButton(event) && m_captionEnabled())
            press(HitArea::Caption, globalPos(event));
        return true;
    case QEvent::MouseMove:
        move(globalPos(event));
        return true;
    case QEvent::MouseButtonRelease:
        release();
        return true;
    case QEvent::MouseButtonDblClick:
        // The state is idle before the signal goes out, so a receiver that changes the window's
        // geometry meets no pending drag.
        release();
        if (isLeftButton(event))
            emit captionDoubleClicked();
        return true;
    default:
        return false;
    }
}

void WindowDragger::press(HitArea area, QPoint globalPos)
{
    // A new press means an earlier hand-off is over, so its flag must not make the next release
    // cancel anything.
    m_handedOver = false;
    m_pressedArea = area;
    m_draggedArea = HitArea::Client;
    m_pressPos = globalPos;
}

bool WindowDragger::move(QPoint globalPos)
{
    if (m_pressedArea != HitArea::Client) {
        // With a drag distance of 10, a travel of (6, 3) counts 9 and waits; (6, 4) counts 10 and
        // starts the drag.
        if ((globalPos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return true;
        // The press becomes the drag here, so this block runs once a press and the start geometry
        // stays fixed.
        m_draggedArea = std::exchange(m_pressedArea, HitArea::Client);
        m_startGeometry = m_window->geometry();
        // The window catches up with the pointer first: the window manager
        // only carries it on from where it is when it takes over.
        const QPoint anchor = follow(globalPos);
        if (startSystemDrag(m_draggedArea, anchor)) {
            qCDebug(lcDrag) << "handed to the window manager at" << anchor;
            // Back to idle, or later moves would place the window against the window manager.
            m_draggedArea = HitArea::Client;
            m_handedOver = true;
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
    // Measured from the press, not from the last move: pressed at x 500 and now at 530, the travel
    // is 30 whatever came between, so no error adds up.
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
    // The exchange clears the flag, so one hand-off is cancelled at most once.
    if (std::exchange(m_handedOver, false)) {
        qCDebug(lcDrag) << "the button came up at the window after the hand-off: any move the window manager still waits on is cancelled";
        cancelSystemDrag(m_window->windowHandle());
    }
}

bool WindowDragger::startSystemDrag(HitArea area, QPoint anchor)
{
    // The leading :: is needed: this member's name hides the platform's function.
    return ::startSystemDrag(m_window->windowHandle(), area, anchor);
}
