#pragma once

#include <QString>
#include <QUrl>

// Whether a page's request for full screen is taken, and what the notice
// over it says. A window the player hid (to the tray, or minimized) stays
// hidden: full screen would bring it back over the desktop, which is the
// one thing hiding it promised not to happen. A frame of another origin
// than the page's may go full screen (an embedded video player does), but
// the notice then names that origin, so that it cannot pass for the page.
namespace FullScreenRule {

enum class Verdict {
    Enter,             // the page itself
    EnterNamingOrigin, // a frame of another origin: its origin in the notice
    RefuseHidden,      // the window is hidden or minimized
    Leave,             // a request to end full screen is always taken
};

Verdict decide(bool toggleOn, bool windowHidden, const QUrl &requester, const QUrl &page);

// The notice shown once full screen is entered under `verdict`.
QString notice(Verdict verdict, const QUrl &requester);

// "host:port" of an address, or what stands for an address without a host.
QString originText(const QUrl &address);

} // namespace FullScreenRule
