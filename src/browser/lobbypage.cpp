#include "browser/lobbypage.h"

#include "browser/pagerest.h"
#include "browser/mainframeguard.h"
#include "browser/pagedialogs.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "core/handoff.h"
#include "core/lobbynavigation.h"
#include "core/logging.h"
#include "core/pagesecurity.h"

using namespace Qt::StringLiterals;

namespace {

const auto BackgroundScript = u"document.body.style.backgroundColor='#0e0905';"_s;

} // namespace

LobbyPage::LobbyPage(const ChannelConfig &channel, ClientProfile &profile, QObject *parent)
    : PageOwner(profile, u"游戏大厅"_s, parent)
    , m_channel(channel)
    , m_rest(new PageRest(page(), [view = QPointer<WebView>(view())] { return view && view->isVisible(); }))
{
    // The hand-off takes first: the game's address is no place the lobby goes.
    page()->guard()->addTaker([this](const MainFrameGuard::Navigation &navigation) {
        if (navigation.seen != MainFrameGuard::Seen::Request)
            return handOff(navigation.address, navigation.sender) ? MainFrameGuard::Verdict::Take
                                                                   : MainFrameGuard::Verdict::Pass;
        // The lobby's own requests, with the document that started them as
        // the engine names it. Taken later: the page must not be steered
        // while the engine asks.
        const QString address = handOffAddress(navigation.request);
        const QUrl sender = handOffSender(m_channel, navigation.request);
        if (decideHandOff(m_channel, address, sender).verdict != HandOff::Verdict::Accepted)
            return handOff(address, sender) ? MainFrameGuard::Verdict::Take : MainFrameGuard::Verdict::Pass;
        QMetaObject::invokeMethod(this, [this, address, sender] { handOff(address, sender); },
                                  Qt::QueuedConnection);
        return MainFrameGuard::Verdict::Take;
    });
    // A lobby that navigates to the game itself may put it in a frame:
    // frames report it too.
    if (m_channel.traits().marksInFrames())
        page()->setReportedWebAddressMarks({QString::fromLatin1(ProductTag)});
    guard();
    connect(page(), &WebPage::documentComplete, this, [this] { page()->runScript(BackgroundScript); });
}

void LobbyPage::guard()
{
    // The test build goes anywhere it is sent.
    if (m_channel.traits().testBuild)
        return;
    page()->guard()->addGuard([channel = m_channel](const MainFrameGuard::Navigation &navigation) {
        return lobbyMayShow(channel, navigation.request) ? MainFrameGuard::Verdict::Pass
                                                         : MainFrameGuard::Verdict::Refuse;
    });
    connect(page(), &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        const bool foreign = isWebAddress(url) && !isChannelPage(m_channel, url);
        emit foreignSiteShown(foreign ? hostStripText(url) : QString(), shownHost(url));
    });
}

void LobbyPage::start()
{
    page()->navigate(u"about:blank"_s);
    const std::optional<ChannelEntry> entry = m_channel.entry();
    load(entry && !m_channel.traits().testBuild ? entry->lobbyUrl : u"about:blank"_s);
}

bool LobbyPage::outOfSightUntilComplete() const
{
    return !m_channel.traits().testBuild && m_channel.entry()
           && m_channel.traits().lobbyOutOfSightUntilComplete();
}

void LobbyPage::openLink(QString ChannelEntry::*address)
{
    const std::optional<ChannelEntry> entry = m_channel.entry();
    if (!entry)
        return;
    // In the client's own world, where the page cannot have replaced
    // window.open.
    const QString target = (*entry).*address;
    page()->runWindowScript(openWindowScript(target), QUrl(target));
}

bool LobbyPage::handOff(const QString &address, const QUrl &sender)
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
    case HandOff::Verdict::TooLong:
        qCWarning(lcHandOff).noquote() << "Refused a request for the game from" << sender.toString()
                                       << "whose game address is" << address.size()
                                       << "characters long, more than the engine loads";
        return false;
    case HandOff::Verdict::Accepted:
        break;
    }

    // Stop first: a stop after the blank load would cancel it.
    WebPage *lobby = page();
    lobby->stop();
    const bool leftBlank = m_channel.traits().lobbyLeftBlank();
    if (leftBlank)
        lobby->navigate(u"about:blank"_s);
    // The launcher goes: no one would see what the lobby shows or asks as
    // it is left, and a dialog waiting for an answer would hold the engine,
    // the game's load included.
    lobby->dialogs()->leaveUnattended();
    // The game's request goes out first: showing a window takes a while,
    // and the request need not wait for it.
    emit gameRequested(request.gameAddress);
    if (leftBlank)
        m_rest->restWhileAway();
    return true;
}
