/*
 * Settles a full-screen request in two steps: decide turns the toggle, the window's state and the
 * two origins into a verdict, and notice turns that verdict into words. Only EnterNamingOrigin
 * makes notice look at the requester.
 */
#include "core/fullscreenrule.h"

using namespace Qt::StringLiterals;

namespace FullScreenRule {

namespace {

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(-1) == b.port(-1);
}

} // namespace

Verdict decide(bool toggleOn, bool windowHidden, const QUrl &requester, const QUrl &page)
{
    // Tested before the hidden window, so that a hidden window can still end full screen.
    if (!toggleOn)
        return Verdict::Leave;
    if (windowHidden)
        return Verdict::RefuseHidden;
    // An opaque origin (a sandboxed frame, data:) is never the page's own.
    if (requester.host().isEmpty() || !sameOrigin(requester, page))
        return Verdict::EnterNamingOrigin;
    return Verdict::Enter;
}

QString originText(const QUrl &address)
{
    if (address.host().isEmpty())
        return u"页面中嵌入的内容"_s;
    // -1 stands for no port named: port 8080 gives host:8080, none the bare host.
    const int port = address.port(-1);
    return port < 0 ? address.host() : u"%1:%2"_s.arg(address.host()).arg(port);
}

QString notice(Verdict verdict, const QUrl &requester)
{
    if (verdict == Verdict::EnterNamingOrigin)
        return u"%1 已全屏显示 · 按 Esc 退出全屏"_s.arg(originText(requester));
    return u"按 Esc 退出全屏"_s;
}

} // namespace FullScreenRule
