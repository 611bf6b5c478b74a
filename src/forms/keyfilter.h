#pragma once

#include "core/keydecision.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// The client's keys, in the windows it covers and in the pages they show:
// Ctrl+N never reaches a page, F5 asks for the game page to reload, F9 to hide
// the game window to the tray and to bring it back, Escape in a full-screen
// game window to leave full screen. Installed on the application, so it sees
// a key before any window or page does. The client's pop-up browser windows
// are not covered: they handle their keys as a browser would.
class KeyFilter : public QObject
{
    Q_OBJECT

public:
    // Asked at each key, with the covered window the key was pressed in.
    using StateQuery = std::function<GameKeyState(const QWidget *window)>;

    explicit KeyFilter(StateQuery state, QObject *parent = nullptr);

    void cover(QWidget *window);

signals:
    void refreshRequested();
    void hideToTrayRequested();
    void showFromTrayRequested();
    void leaveFullScreenRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The covered window that a widget or window receiving keys belongs to;
    // null for one that is not covered.
    const QWidget *coveredWindow(const QObject *receiver) const;

    StateQuery m_state;
    QList<QPointer<QWidget>> m_windows;
};
