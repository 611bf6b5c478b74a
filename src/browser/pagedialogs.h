#pragma once

#include "browser/pagequestion.h"

#include <QElapsedTimer>
#include <QObject>

class ClientProfile;
class QWebEnginePage;

// A page's JavaScript dialogs (alert, confirm, prompt, its question before
// it is left): asked in the page's window through its profile's question
// asker, answered at once while no one attends the page, and no more once
// the player stopped them, until the page loads again.
class PageDialogs : public QObject
{
    Q_OBJECT

public:
    // Made a child of `page`.
    PageDialogs(QWebEnginePage *page, ClientProfile &profile);

    // Asks the player in the page's window and returns the answer.
    PageAnswer ask(PageQuestion question);

    // A dialog of the page's is open (it waits for the player).
    bool isOpen() const { return m_open; }
    // Declines the open dialog, if any.
    void dismiss() { emit dismissRequested(); }
    // The client leaves the page where no one sees it (the lobby after the
    // hand-off): the open dialog is declined, and until the client loads the
    // page again its dialogs are answered at once, unseen. Its question
    // before it is left is answered "leave"; a confirm or prompt is
    // declined.
    void leaveUnattended();
    // The client loads the page again: the player sees its dialogs.
    void attend() { m_unattended = false; }

signals:
    void opened();
    // The dialog is answered; the engine still waits in the page until the
    // call that showed it returns.
    void closed();
    void dismissRequested();

private:
    // What a dialog of a page left unattended is answered.
    static PageAnswer unattendedAnswer(const PageQuestion &question);

    QWebEnginePage *m_page;
    ClientProfile &m_profile;
    bool m_open = false;
    bool m_unattended = false;
    // Until the page loads again.
    bool m_stopped = false;
    QElapsedTimer m_lastClosed;
};
