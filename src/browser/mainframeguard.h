#pragma once

#include "core/pagerequest.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class NavigationBridge;

// Where a page's main frame may go, and who acts on its navigations. The
// owners of a page add deciders; each navigation asks them in order, the
// takers first and then the guards, and the first that does not pass ends
// the asking: no decider replaces another.
//
// A navigation is seen once: a main-frame web request as it is about to go
// out (each redirect again), with the document that started its chain as
// the engine names it; an address the engine loads without a request; and
// the navigations the page's frame script reports (frames' too).
class MainFrameGuard : public QObject
{
    Q_OBJECT

public:
    enum class Verdict {
        Pass,   // not this decider's to decide
        Take,   // the decider acts on it: cancelled, said nowhere
        Refuse, // cancelled, and logged
    };

    // How the navigation was seen.
    enum class Seen {
        Request, // a main-frame web request about to go out, or its redirect
        Load,    // an address the engine loads without a request (about:, a scheme of the client's)
        Report,  // told by the page's frame script; a frame's cannot be cancelled
    };
    struct Navigation
    {
        Seen seen = Seen::Request;
        bool isMainFrame = true;
        // The address as delivered (percent-encoded), and the document that
        // made it where that is known.
        QString address;
        QUrl sender;
        // The request as the engine tells it (Request and Load).
        PageRequest request;
    };
    using Decider = std::function<Verdict(const Navigation &navigation)>;

    MainFrameGuard(QWebEnginePage *page, NavigationBridge *bridge);

    // Acts on a navigation before any guard sees it (the hand-off, a pop-up
    // that opens web addresses only). It must not steer the page before it
    // returns.
    void addTaker(Decider decider) { m_takers.append(std::move(decider)); }
    // Lets a navigation go or refuses it (where the launcher may go). Guards
    // see requests and loads, not reports.
    void addGuard(Decider decider) { m_guards.append(std::move(decider)); }

    // For the page's acceptNavigationRequest: false cancels it.
    bool accepts(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame);

signals:
    // A navigation is about to start: its address as the page wrote it,
    // whether the page itself (not a frame) navigates, and the document that
    // started it where that is known (empty otherwise).
    void beforeNavigate(const QString &address, bool isMainFrame, const QUrl &sender);

private:
    friend class MainFrameRequests;
    // The main frame's request about to go out: false to cancel it.
    bool requestStarts(const QUrl &url, bool clientStep, const QUrl &initiator);
    // Asks the deciders; false: cancelled.
    bool mayGo(const Navigation &navigation);

    QWebEnginePage *m_page;
    QList<Decider> m_takers;
    QList<Decider> m_guards;
    // The main frame's request on its way, who started its chain, and the
    // address a redirect let through came from.
    QUrl m_requestUnderWay;
    bool m_chainClientStep = false;
    QUrl m_chainInitiator;
    QUrl m_redirectedFrom;
    // The next main-frame request as the shown document wrote it.
    QString m_writtenAddress;
};
