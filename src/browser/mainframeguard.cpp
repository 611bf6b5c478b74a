#include "browser/mainframeguard.h"

#include "browser/navigationbridge.h"
#include "core/logging.h"
#include "core/pagesecurity.h"

#include <QWebEngineUrlRequestInterceptor>

using namespace Qt::StringLiterals;

namespace {

// Where a refused main-frame request is redirected, so that the engine asks
// the page again and the page cancels it: a request blocked outright would
// put an error page in the place of the shown one. The name never resolves.
const QUrl &refusalAddress()
{
    static const QUrl address(u"http://refused.quelvard.invalid/"_s);
    return address;
}

// The document that started a chain, by its origin as the client writes
// origins; none for a document without a host (an opaque origin).
QUrl initiatorOrigin(const QUrl &initiator)
{
    return shownHost(initiator).isEmpty() ? QUrl() : QUrl(shownOrigin(initiator));
}

// The client's own load, a reload or a step in history.
template <typename Type>
bool isClientStep(Type type, Type typed, Type reload, Type backForward)
{
    return type == typed || type == reload || type == backForward;
}

} // namespace

// Sees each request of the page's before it goes out, with the document that
// started it as the engine knows it; hands the main frame's to the guard.
class MainFrameRequests : public QWebEngineUrlRequestInterceptor
{
public:
    explicit MainFrameRequests(MainFrameGuard *guard)
        : QWebEngineUrlRequestInterceptor(guard)
        , m_guard(guard)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;
        const bool clientStep = isClientStep(info.navigationType(), QWebEngineUrlRequestInfo::NavigationTypeTyped,
                                             QWebEngineUrlRequestInfo::NavigationTypeReload,
                                             QWebEngineUrlRequestInfo::NavigationTypeBackForward);
        if (!m_guard->requestStarts(info.requestUrl(), clientStep, info.initiator()))
            info.redirect(refusalAddress());
    }

private:
    MainFrameGuard *m_guard;
};

MainFrameGuard::MainFrameGuard(QWebEnginePage *page, NavigationBridge *bridge)
    : QObject(page)
    , m_page(page)
{
    connect(bridge, &NavigationBridge::navigationSeen, this,
            [this](const QString &address, bool isMainFrame, const QUrl &sender) {
        mayGo({Seen::Report, isMainFrame, address, sender, {}});
    });
    // Told before the engine starts the request (the frame's messages keep
    // their order), and only for the next one.
    connect(bridge, &NavigationBridge::addressWritten, this,
            [this](const QString &address) { m_writtenAddress = address; });
    // The page's own, beside any the profile has.
    page->setUrlRequestInterceptor(new MainFrameRequests(this));
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        m_requestUnderWay.clear();
        m_redirectedFrom.clear();
    });
}

bool MainFrameGuard::requestStarts(const QUrl &url, bool clientStep, const QUrl &initiator)
{
    // Judged again whatever was judged as the engine asked: a page's
    // location.replace() while a request was under way looked like its
    // redirect there. Here the engine names the chain's real start.
    const QUrl redirectedFrom = std::exchange(m_redirectedFrom, QUrl());
    m_requestUnderWay = url;
    m_chainClientStep = clientStep;
    m_chainInitiator = initiatorOrigin(initiator);
    const PageRequest request{url, clientStep, m_chainInitiator, m_page->url(), redirectedFrom,
                                  std::exchange(m_writtenAddress, QString())};
    return mayGo({Seen::Request, true, QString::fromLatin1(url.toEncoded()), m_chainInitiator, request});
}

bool MainFrameGuard::accepts(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    const QString address = QString::fromLatin1(url.toEncoded());
    if (!isMainFrame) {
        // The engine does not say which document started a frame's
        // navigation: the frame script reports those the client acts on.
        emit beforeNavigate(address, false, QUrl());
        return true;
    }
    if (url == refusalAddress())
        return false;
    if (isWebAddress(url)) {
        // A server's answer redirects the request under way: judged now,
        // before the engine follows it, by who started the chain. A page's
        // location.replace() is reported as a redirect too, but with no
        // request of the main frame's under way; it and every other request
        // are judged as they go out, where the engine names who started them.
        if (type != QWebEnginePage::NavigationTypeRedirect || !m_requestUnderWay.isValid())
            return true;
        m_redirectedFrom = std::exchange(m_requestUnderWay, QUrl());
        const PageRequest request{url, m_chainClientStep, m_chainInitiator, m_page->url(), m_redirectedFrom, {}};
        return mayGo({Seen::Request, true, address, m_chainInitiator, request});
    }
    // What the engine loads without a request: only the client may put it
    // in the guarded page's place.
    const bool clientStep = isClientStep(type, QWebEnginePage::NavigationTypeTyped,
                                         QWebEnginePage::NavigationTypeReload,
                                         QWebEnginePage::NavigationTypeBackForward);
    const QUrl sender = clientStep ? m_page->url() : QUrl();
    return mayGo({Seen::Load, true, address, sender, PageRequest{url, clientStep, {}, m_page->url(), {}, {}}});
}

bool MainFrameGuard::mayGo(const Navigation &navigation)
{
    emit beforeNavigate(navigation.address, navigation.isMainFrame, navigation.sender);
    for (const Decider &take : std::as_const(m_takers)) {
        if (take(navigation) != Verdict::Pass)
            return false;
    }
    if (navigation.seen == Seen::Report)
        return true;
    for (const Decider &guard : std::as_const(m_guards)) {
        if (guard(navigation) == Verdict::Pass)
            continue;
        const QUrl &initiator = navigation.request.initiator;
        qCWarning(lcNavigation).noquote()
            << "Refused to show" << navigation.request.destination.toDisplayString() << "in the place of"
            << m_page->url().toDisplayString() << "asked for by"
            << (initiator.isEmpty() ? u"no named document"_s : initiator.toDisplayString());
        return false;
    }
    return true;
}
