#include "browser/lobbyrest.h"

#include "browser/webpage.h"

#include <QTimer>
#include <QWebEngineHistory>

using namespace Qt::StringLiterals;

namespace {

// How long a blank page after a hand-off may take to be committed.
constexpr std::chrono::milliseconds RetryInterval{200};
constexpr int MaxTries = 50;

bool isBlank(const QUrl &url)
{
    return url == QUrl(u"about:blank"_s);
}

} // namespace

LobbyRest::LobbyRest(WebPage *lobby, std::function<bool()> lobbyShown)
    : QObject(lobby)
    , m_lobby(lobby)
    , m_lobbyShown(std::move(lobbyShown))
{
    connect(lobby, &QWebEnginePage::recommendedStateChanged, this, &LobbyRest::followRecommendedState);
    // Shown with the launcher (a visible page is always active), loaded or
    // gone elsewhere: in use again until the next hand-off. Woken while the
    // launcher is away and the page still blank, as the engine does when the
    // game's view is shown, it goes back to rest at the next recommendation.
    connect(lobby, &QWebEnginePage::lifecycleStateChanged, this, [this](QWebEnginePage::LifecycleState state) {
        if (state == QWebEnginePage::LifecycleState::Active && m_lobbyShown())
            m_resting = false;
    });
    connect(lobby, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        if (!isBlank(url))
            m_resting = false;
    });
    // The engine hears of a load the client asks for only a moment later: a
    // page put to rest in between would lose it.
    connect(lobby, &WebPage::loadAsked, this, [this] { m_resting = false; });
    // Any navigation puts the page to use again; told before it starts.
    connect(lobby, &WebPage::beforeNavigate, this, [this] { m_resting = false; });
}

void LobbyRest::restAfterHandOff()
{
    m_resting = true;
    m_tries = 0;
    followRecommendedState();
}

void LobbyRest::followRecommendedState()
{
    // The engine recommends Frozen, then Discarded, and keeps a page active
    // while pop-ups it opened still refer to it; a load or a show revives it.
    if (!m_resting || m_lobbyShown())
        return;
    // A page put to rest before its blank document is committed would come
    // back as the lobby, and the blank load's end is not always reported:
    // look again a little later.
    if (!isBlank(m_lobby->history()->currentItem().url())) {
        if (++m_tries <= MaxTries)
            QTimer::singleShot(RetryInterval, this, &LobbyRest::followRecommendedState);
        return;
    }
    m_lobby->setLifecycleState(m_lobby->recommendedState());
}
