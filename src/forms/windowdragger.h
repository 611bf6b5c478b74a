#pragma once

#include "core/hittest.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>

class QMouseEvent;
class QWidget;

// Moves and resizes a frameless window from the areas its hit test names,
// as an event filter on the window, and shows each area's cursor on hover.
// The window manager does it where it can (it then also snaps and respects
// other windows); where it refuses, the window follows the mouse itself.
//
// The drag begins once the mouse has travelled the drag distance with the
// button held, not on the press, so that a double click stays a double click.
// The window first goes where that travel puts it, then the window manager
// carries on from there: the window ends where the pointer says either way.
class WindowDragger : public QObject
{
    Q_OBJECT

public:
    // The area a screen position of the window stands for.
    using HitTest = std::function<HitArea(QPoint globalPos)>;

    WindowDragger(QWidget *window, HitTest hitTest);

    // A strip inside the window (a title bar) that moves it while `enabled`
    // says so. It takes all its mouse input: its children see none.
    void addCaption(QWidget *strip, std::function<bool()> enabled);

signals:
    // A left double click on a caption strip.
    void captionDoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool windowEvent(QEvent *event);
    bool captionEvent(QEvent *event);
    // A left-button press at `globalPos` on `area`.
    void press(HitArea area, QPoint globalPos);
    // Mouse moved with the button held; true while a press or drag of ours
    // is going on.
    bool move(QPoint globalPos);
    void release();
    // Places the window where the pointer's travel since the press puts it;
    // answers the pointer position that placement stands for.
    QPoint follow(QPoint globalPos);
    bool startSystemDrag(HitArea area, QPoint anchor);

    QWidget *m_window;
    HitTest m_hitTest;
    QWidget *m_caption = nullptr;
    std::function<bool()> m_captionEnabled;
    HitArea m_pressedArea = HitArea::Client;
    HitArea m_draggedArea = HitArea::Client;
    QPoint m_pressPos;
    QRect m_startGeometry;
    // The window manager was handed the drag; a release that still reaches
    // the window means it had not taken the pointer yet.
    bool m_handedOver = false;
};
