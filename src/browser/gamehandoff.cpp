#include "browser/gamehandoff.h"

#include "browser/webpage.h"
#include "browser/webview.h"
#include "core/handoff.h"
#include "core/lobbynavigation.h"
#include "core/logging.h"

#include <QTimer>
#include <QWebEngineHistory>

using namespace Qt::StringLiterals;

namespace {

// How long a blank page after a hand-off may take to be committed.
constexpr std::chrono::milliseconds RestRetryInterval{200};
constexpr int MaxRestTries = 50;

} // namespace

GameHandOff::GameHandOff(const ChannelConfig &channel, WebView *lobby)
    : QObject(lobby)
    , m_channel(channel)
    , m_lobby(lobby)
{
    WebPage *page = lobby->webPage();
    connect(page, &QWebEnginePage::recommendedStateChanged, this,
            &GameHandOff::followRecommendedState);
    // Shown with the launcher (a visible page is always active), loaded or
    // gone elsewhere: in use again until the next hand-off. Woken while the
    // launcher is away and the page still blank, as the engine does when the
    // game's view is shown, it goes back to rest at the next recommendation.
    connect(page, &QWebEnginePage::lifecycleStateChanged, this,
            [this](QWebEnginePage::LifecycleState state) {
        if (state == QWebEnginePage::LifecycleState::Active && m_lobby->isVisible())
            m_restAfterHandOff = false;
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        if (url != QUrl(u"about:blank"_s))
            m_restAfterHandOff = false;
    });
    // The engine hears of a load the client asks for only a moment later: a
    // page put to rest in between would lose it.
    connect(page, &WebPage::loadAsked, this, [this] { m_restAfterHandOff = false; });
    page->setNavigationHandler([this](const QString &address, bool, const QUrl &sender) {
        // Any navigation puts the page to use again; told before it starts.
        m_restAfterHandOff = false;
        return take(address, sender);
    });
    // The lobby's own requests, with the document that started them as the
    // engine names it. Taken later: the page must not be steered while the
    // engine asks.
    page->setMainFrameRequestHandler([this](const LobbyNavigation &navigation) {
        m_restAfterHandOff = false;
        const QString address = handOffAddress(navigation);
        const QUrl sender = handOffSender(m_channel, navigation);
        if (decideHandOff(m_channel, address, sender).verdict != HandOff::Verdict::Accepted)
            return take(address, sender);
        QMetaObject::invokeMethod(this, [this, address, sender] { take(address, sender); },
                                  Qt::QueuedConnection);
        return true;
    });
    // Channel 1's lobby may put the game in a frame: frames report it too.
    if (m_channel.id == DirectHandOffChannelId)
        page->setReportedWebAddressMarks({QString::fromLatin1(ProductTag)});
}

bool GameHandOff::take(const QString &address, const QUrl &sender)
{
    const HandOff request = decideHandOff(m_channel, address, sender);
    switch (request.verdict) {
    case HandOff::Verdict::NotMarked:
        return false;
    case HandOff::Verdict::ForeignSender:
        qCInfo(lcHandOff).noquote() << "Ignored a request for the game from" << sender.toString()
                                    << "which is not on the operator's hosts";
        return false;
    case HandOff::Verdict::NotWebAddress:
        qCInfo(lcHandOff).noquote() << "Ignored a request for the game from" << sender.toString()
                                    << "whose game address is not a web address";
        return false;
    case HandOff::Verdict::Accepted:
        break;
    }

    // Stop first: a stop after the blank load would cancel it.
    WebPage *page = m_lobby->webPage();
    page->stop();
    if (m_channel.id != DirectHandOffChannelId) {
        page->navigate(u"about:blank"_s);
        m_restAfterHandOff = true;
        m_restTries = 0;
    }
    // The launcher goes: no one would see what the lobby shows or asks as
    // it is left, and a dialog waiting for an answer would hold the engine,
    // the game's load included.
    page->leaveUnattended();
    // The game's request goes out first: showing a window takes a while,
    // and the request need not wait for it.
    emit gameRequested(request.gameAddress);
    emit handedOver();
    followRecommendedState();
    return true;
}

void GameHandOff::followRecommendedState()
{
    // Only the blank page: a lobby that stays (channel 1) keeps running.
    // The engine recommends Frozen, then Discarded, and keeps a page active
    // while pop-ups it opened still refer to it; a load or a show revives it.
    if (!m_restAfterHandOff || m_lobby->isVisible())
        return;
    WebPage *page = m_lobby->webPage();
    // A page put to rest before its blank document is committed would come
    // back as the lobby, and the blank load's end is not always reported:
    // look again a little later.
    if (page->history()->currentItem().url() != QUrl(u"about:blank"_s)) {
        if (++m_restTries <= MaxRestTries)
            QTimer::singleShot(RestRetryInterval, this, &GameHandOff::followRecommendedState);
        return;
    }
    page->setLifecycleState(page->recommendedState());
}
