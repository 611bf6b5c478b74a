#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class ClientProfile;
class PageKeeper;
class WebPage;
class WebView;

// What owns one page of the client: its view (the engine's control, with the
// page in it), the deciders it adds to the page's main-frame guard, and the
// keeper that keeps it going. A window shows the view; the owner decides.
// The kinds: LobbyPage, GamePage, PopupPage.
class PageOwner : public QObject
{
    Q_OBJECT

public:
    // The view goes with the owner unless a window that shows it took it first.
    ~PageOwner() override;

    WebView *view() const;
    WebPage *page() const;
    PageKeeper *keeper() const { return m_keeper; }
    // Names the page in the player's messages.
    QString pageName() const { return m_pageName; }

    // Marks the page as in use, then navigates; each call navigates again.
    void load(const QString &address);

protected:
    PageOwner(ClientProfile &profile, const QString &pageName, QObject *parent);

private:
    QString m_pageName;
    QPointer<WebView> m_view;
    PageKeeper *m_keeper;
};
