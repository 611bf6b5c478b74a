#include "browser/gamehandoff.h"

#include "browser/mainframeguard.h"
#include "browser/pagedialogs.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "core/handoff.h"
#include "core/lobbynavigation.h"
#include "core/logging.h"

using namespace Qt::StringLiterals;

GameHandOff::GameHandOff(const ChannelConfig &channel, WebView *lobby)
    : QObject(lobby)
    , m_channel(channel)
    , m_lobby(lobby)
{
    WebPage *page = lobby->webPage();
    page->guard()->addTaker([this](const MainFrameGuard::Navigation &navigation) {
        if (navigation.seen != MainFrameGuard::Seen::Request)
            return take(navigation.address, navigation.sender) ? MainFrameGuard::Verdict::Take
                                                                : MainFrameGuard::Verdict::Pass;
        // The lobby's own requests, with the document that started them as
        // the engine names it. Taken later: the page must not be steered
        // while the engine asks.
        const QString address = handOffAddress(navigation.request);
        const QUrl sender = handOffSender(m_channel, navigation.request);
        if (decideHandOff(m_channel, address, sender).verdict != HandOff::Verdict::Accepted)
            return take(address, sender) ? MainFrameGuard::Verdict::Take : MainFrameGuard::Verdict::Pass;
        QMetaObject::invokeMethod(this, [this, address, sender] { take(address, sender); },
                                  Qt::QueuedConnection);
        return MainFrameGuard::Verdict::Take;
    });
    // A lobby that navigates to the game itself may put it in a frame:
    // frames report it too.
    if (m_channel.traits().marksInFrames())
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
    case HandOff::Verdict::TooLong:
        qCWarning(lcHandOff).noquote() << "Refused a request for the game from" << sender.toString()
                                       << "whose game address is" << address.size()
                                       << "characters long, more than the engine loads";
        return false;
    case HandOff::Verdict::Accepted:
        break;
    }

    // Stop first: a stop after the blank load would cancel it.
    WebPage *page = m_lobby->webPage();
    page->stop();
    const bool leftBlank = m_channel.traits().lobbyLeftBlank();
    if (leftBlank)
        page->navigate(u"about:blank"_s);
    // The launcher goes: no one would see what the lobby shows or asks as
    // it is left, and a dialog waiting for an answer would hold the engine,
    // the game's load included.
    page->dialogs()->leaveUnattended();
    // The game's request goes out first: showing a window takes a while,
    // and the request need not wait for it.
    emit gameRequested(request.gameAddress);
    emit handedOver();
    if (leftBlank)
        emit lobbyLeftBlank();
    return true;
}
