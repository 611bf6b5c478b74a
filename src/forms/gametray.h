#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;
class QWidget;

// The game window's tray icon: shown while the window is hidden to the tray,
// with the window's title as its tool tip and a menu to open or leave the
// game or go back to the lobby. A click on the icon asks for the window too.
class GameTray : public QObject
{
    Q_OBJECT

public:
    explicit GameTray(QWidget *window);

    QMenu *menu() const { return m_menu; }
    QSystemTrayIcon *icon() const { return m_icon; }

    void show();
    void hide();
    bool isVisible() const;

signals:
    void openRequested();
    void lobbyRequested();
    void quitRequested();

private:
    QMenu *m_menu;
    QSystemTrayIcon *m_icon;
};
