/*
 * Turns tray menu choices and icon clicks into three signals, leaving the action to whoever
 * connects to them. The menu and icon are built once, in the constructor; showing and hiding
 * afterwards touch only the icon.
 */
#include "forms/gametray.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

using namespace Qt::StringLiterals;

GameTray::GameTray(QWidget *window)
    : QObject(window)
    // A child of the window: the menu needs a widget to belong to.
    , m_menu(new QMenu(window))
    , m_icon(new QSystemTrayIcon(QIcon(u":/artwork/tray.png"_s), this))
{
    m_menu->setObjectName(u"trayMenu"_s);
    // `signal` is a pointer to one of this class's signals, so a triggered action emits it
    // directly, with no slot between.
    const auto addItem = [this](const QString &name, const QString &text, auto signal) {
        auto *action = m_menu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, signal);
    };
    addItem(u"trayQuitAction"_s, u"退出"_s, &GameTray::quitRequested);
    addItem(u"trayLobbyAction"_s, u"返回大厅"_s, &GameTray::lobbyRequested);
    addItem(u"trayOpenAction"_s, u"打开"_s, &GameTray::openRequested);

    m_icon->setObjectName(u"trayIcon"_s);
    m_icon->setToolTip(window->windowTitle());
    // The icon does not take ownership of the menu; the window, its parent, deletes it.
    m_icon->setContextMenu(m_menu);
    connect(window, &QWidget::windowTitleChanged, m_icon, &QSystemTrayIcon::setToolTip);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is a plain click; other reasons, such as Context for the menu, emit nothing
        // here.
        if (reason == QSystemTrayIcon::Trigger)
            emit openRequested();
    });
}

void GameTray::show()
{
    m_icon->show();
}

void GameTray::hide()
{
    m_icon->hide();
}

bool GameTray::isVisible() const
{
    return m_icon->isVisible();
}
