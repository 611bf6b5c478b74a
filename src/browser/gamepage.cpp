#include "browser/gamepage.h"

#include "browser/pagekeeper.h"
#include "browser/webpage.h"

using namespace Qt::StringLiterals;

GamePage::GamePage(ClientProfile &profile, QObject *parent)
    : PageOwner(profile, u"游戏页面"_s, parent)
{
    page()->allowPermission(WebPage::Permission::MouseLock);
}

void GamePage::warmUp()
{
    page()->runClientScript(QString());
}

bool GamePage::isGameLoaded() const
{
    return keeper()->isInUse();
}
