#include "browser/popuppage.h"

#include "browser/mainframeguard.h"
#include "browser/pagekeeper.h"
#include "browser/webpage.h"
#include "core/logging.h"
#include "core/pagesecurity.h"

#include <QWebEngineCertificateError>

using namespace Qt::StringLiterals;

PopupPage::PopupPage(ClientProfile &profile, QObject *parent)
    : PageOwner(profile, u"页面"_s, parent)
{
    WebPage *page = this->page();
    page->setKind(WebPage::Kind::Popup);
    // The page it opened with is in use from the start.
    keeper()->setInUse();
    page->guard()->addTaker([](const MainFrameGuard::Navigation &navigation) {
        // Taken, and so cancelled: a main-frame navigation to anything but a
        // web address. Frames are the page's own business.
        const QUrl url(navigation.address);
        if (!navigation.isMainFrame || isWebAddress(url))
            return MainFrameGuard::Verdict::Pass;
        qCInfo(lcPopups).noquote() << "Kept a pop-up from going to" << url.scheme() + u':'
                                   << "it opens web addresses only";
        return MainFrameGuard::Verdict::Take;
    });
    connect(page, &QWebEnginePage::loadStarted, this, [this] { m_certificateRefused = false; });
    connect(page, &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError &error) {
        // Never accepted: the page is refused, and the strip says why.
        qCInfo(lcPopups).noquote() << "Refused" << error.url().toDisplayString()
                                   << "for its certificate:" << error.description();
        m_certificateRefused = true;
        emit securityChanged();
    });
    connect(page, &QWebEnginePage::urlChanged, this, &PopupPage::securityChanged);
}
