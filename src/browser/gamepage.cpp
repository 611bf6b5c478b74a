/*
 * Takes the game's page from an early renderer start to its retirement, when leave() ends the
 * keeper's watch before a blank document replaces the game's.
 */
#include "browser/gamepage.h"

#include "browser/pagerest.h"
#include "browser/pagedialogs.h"
#include "browser/pagekeeper.h"
#include "browser/webpage.h"
#include "browser/webview.h"

#include <QPointer>

using namespace Qt::StringLiterals;

GamePage::GamePage(ClientProfile &profile, QObject *parent)
    : PageOwner(profile, u"游戏页面"_s, parent)
    , m_rest(new PageRest(page(), [view = QPointer<WebView>(view())] { return view && view->isVisible(); }))
{
    page()->allowPermission(WebPage::Permission::MouseLock);
}

void GamePage::warmUp()
{
    // An empty script changes nothing in the document, but it needs a renderer to run in.
    page()->runClientScript(QString());
}

bool GamePage::isGameLoaded() const
{
    return keeper()->isInUse();
}

void GamePage::leave()
{
    keeper()->endUse();
    // Stop first: a stop after the blank load would cancel it.
    page()->stop();
    page()->navigate(u"about:blank"_s);
    page()->dialogs()->leaveUnattended();
    m_rest->restWhileAway();
}
