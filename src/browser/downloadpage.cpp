#include "browser/downloadpage.h"

#include "browser/webpage.h"
#include "core/logging.h"

#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>

#include <cstring>

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
namespace {

// Qt 6.4's page() calls through the request's page pointer without looking:
// for a request whose frame or page had gone when the engine asked (a frame
// removed while its download was on the way), that pointer is null and page()
// crashes; 6.5 and later return null. 6.4 says it nowhere else, so the
// pointer is read where 6.4.2 keeps it, and only on 6.4.2 (built against 6.4
// and running on exactly that release: another one may keep it elsewhere).
// What is read is never followed: it is only compared with the private part
// of each page of the client, and a request that matches none counts as
// one whose page has gone.
constexpr auto KnownLayout = "6.4.2";
// Where 6.4.2's download private part keeps the page (its adapter client,
// which for a widgets page is the page's own private part).
constexpr std::size_t PageClientOffset = 0xe0;

struct DownloadPeek : QWebEngineDownloadRequest
{
    static const void *pageClient(const QWebEngineDownloadRequest *download)
    {
        constexpr auto privatePart = &DownloadPeek::d_ptr;
        const char *d = reinterpret_cast<const char *>((download->*privatePart).data());
        const void *client = nullptr;
        if (d)
            std::memcpy(&client, d + PageClientOffset, sizeof client);
        return client;
    }
};

// A page's private part, taken through an explicit instantiation (which may
// name a private member) since QWebEnginePage has no derived-class access.
using PagePrivatePart = QScopedPointer<QWebEnginePagePrivate> QWebEnginePage::*;
PagePrivatePart pagePrivatePart = nullptr;
template <PagePrivatePart Member>
struct TakePagePrivatePart
{
    static inline const bool taken = (pagePrivatePart = Member, true);
};
template struct TakePagePrivatePart<&QWebEnginePage::d_ptr>;

QWebEnginePage *shownPageWithClient(const void *client)
{
    if (!client || !pagePrivatePart)
        return nullptr;
    for (WebPage *page : WebPage::livePages()) {
        if (static_cast<const void *>((page->*pagePrivatePart).data()) == client)
            return page;
    }
    return nullptr;
}

} // namespace
#endif

QWebEnginePage *downloadPage(const QWebEngineDownloadRequest *download)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    static const bool known = qstrcmp(qVersion(), KnownLayout) == 0;
    if (!known) {
        static const bool warned = [] {
            qCWarning(lcDownloads) << "Qt" << qVersion() << "does not say safely which page a download is for;"
                                   << "downloads of the launcher and the game are dropped";
            return true;
        }();
        Q_UNUSED(warned);
        return nullptr;
    }
    return shownPageWithClient(DownloadPeek::pageClient(download));
#else
    return download->page();
#endif
}
