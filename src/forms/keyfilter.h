#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class GameWindow;
class QWidget;

// The client's keys, in the windows it covers and in the pages they show:
// Ctrl+N never reaches a page, F5 reloads the game page, F9 hides the game
// window to the tray and brings it back. Installed on the application, so it
// sees a key before any window or page does. The client's pop-up browser
// windows are not covered: they handle their keys as a browser would.
// Escape in the game window while it is full screen leaves full screen.
class KeyFilter : public QObject
{
    Q_OBJECT

public:
    // Covers `game` from the start.
    explicit KeyFilter(GameWindow *game);

    void cover(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The covered window that a widget or window receiving keys belongs to;
    // null for one that is not covered.
    const QWidget *coveredWindow(const QObject *receiver) const;

    GameWindow *m_game;
    QList<QPointer<QWidget>> m_windows;
};
