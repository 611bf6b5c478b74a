#include "forms/popupwindows.h"

#include "browser/popuppage.h"
#include "browser/webpage.h"
#include "core/logging.h"
#include "core/pagesecurity.h"
#include "core/popupplacement.h"
#include "forms/popupbrowserwindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// window.open('') arrives as an empty or a blank address.
bool isBlank(const QUrl &url)
{
    return url.isEmpty() || (url.scheme() == u"about"_s && url.path() == u"blank"_s);
}

} // namespace

PopupWindows::PopupWindows(ClientProfile &profile, QObject *parent)
    : QObject(parent)
    , m_profile(profile)
{
}

PopupWindows::~PopupWindows()
{
    for (const QPointer<PopupBrowserWindow> &window : std::as_const(m_windows))
        delete window.data();
}

void PopupWindows::watch(QWebEnginePage *page)
{
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this, page](QWebEngineNewWindowRequest &request) { open(request, page); });
}

QList<PopupBrowserWindow *> PopupWindows::windows() const
{
    QList<PopupBrowserWindow *> open;
    for (const QPointer<PopupBrowserWindow> &window : m_windows) {
        if (window)
            open.append(window.data());
    }
    return open;
}

void PopupWindows::setWorkAreaProvider(WorkAreaProvider provider)
{
    m_workAreaProvider = std::move(provider);
}

QRect PopupWindows::workAreaFor(const QWidget *window) const
{
    QRect area;
    if (m_workAreaProvider)
        area = m_workAreaProvider(window);
    else if (const QScreen *screen = window ? window->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // Without a screen to measure, a window still opens where it can be seen.
    return area.isEmpty() ? QRect(0, 0, 800, 600) : area;
}

void PopupWindows::open(QWebEngineNewWindowRequest &request, QWebEnginePage *opener)
{
    const QUrl url = request.requestedUrl();
    // A blank window without the player's click is how script addresses
    // (window.open('javascript:…')) arrive too.
    if (!isWebAddress(url) && !(isBlank(url) && request.isUserInitiated())) {
        qCInfo(lcPopups).noquote() << "Refused a pop-up for" << url.toDisplayString()
                                   << "which is no web address";
        emit refused(url);
        return;
    }
    // Without the player's gesture only a window one of the client's own
    // scripts asked for: the engine lets every frame of the page open
    // windows while one runs.
    auto *page = qobject_cast<WebPage *>(opener);
    if (page && !page->takeWindowGrant(url, request.isUserInitiated())) {
        qCInfo(lcPopups).noquote() << "Refused a pop-up for" << url.toDisplayString()
                                   << "that no click and no script of the client's asked for";
        emit refused(url);
        return;
    }
    // A page whose window the player hid (the game in the tray, the
    // launcher while the game runs) brings nothing up over the desktop,
    // even within the few seconds its last click still counts.
    const QWebEngineView *shownIn = QWebEngineView::forPage(opener);
    if (shownIn && (!shownIn->window()->isVisible() || shownIn->window()->isMinimized())) {
        qCInfo(lcPopups).noquote() << "Refused a pop-up for" << url.toDisplayString()
                                   << "from a page whose window is hidden";
        emit refused(url);
        return;
    }
    m_windows.removeAll(nullptr);
    if (m_windows.size() >= MaxOpen) {
        qCInfo(lcPopups).noquote() << "Refused a pop-up for" << url.toDisplayString() << "while"
                                   << MaxOpen << "are open";
        emit refused(url);
        return;
    }

    const QWebEngineView *openerView = QWebEngineView::forPage(opener);
    const QRect workArea = workAreaFor(openerView ? openerView->window() : nullptr);
    QList<QRect> openFrames;
    for (const PopupBrowserWindow *window : windows()) {
        openFrames.append(window->frameGeometry());
        learnDecoration(window);
    }

    auto *window = new PopupBrowserWindow(std::make_unique<PopupPage>(m_profile));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFrame(popupFrame(workArea, request.requestedGeometry(), m_decoration + window->pageMargins(),
                                openFrames),
                     m_decoration);
    m_windows.append(window);
    watch(window->page());
    connect(window->page(), &QWebEnginePage::geometryChangeRequested, window,
            [this, window](const QRect &requested) { followPageGeometry(window, requested); });

    request.openIn(window->page());
    window->show();
    // Where the window manager frames it at once, a guess that was too small
    // shows now.
    learnDecoration(window);
    if (!workArea.contains(window->frameGeometry()))
        window->setFrame(keptInside(window->frameGeometry(), workArea), decorationOf(window));
    emit opened(window);
}

void PopupWindows::followPageGeometry(PopupBrowserWindow *window, const QRect &requested)
{
    // The page's size, at the window's place: pages do not move the player's
    // windows, nor make them reach past the work area.
    if (requested.size().isEmpty())
        return;
    const QMargins decoration = decorationOf(window);
    const QMargins chrome = decoration + window->pageMargins();
    const QSize page = requested.size().expandedTo(MinimumPopupPageSize);
    const QRect frame(window->frameGeometry().topLeft(), page.grownBy(chrome));
    window->setFrame(keptInside(frame, workAreaFor(window), MinimumPopupPageSize.grownBy(chrome)),
                     decoration);
}

QMargins PopupWindows::decorationOf(const PopupBrowserWindow *window) const
{
    if (window->isVisible() && window->windowHandle())
        return window->windowHandle()->frameMargins();
    return m_decoration;
}

void PopupWindows::learnDecoration(const PopupBrowserWindow *window)
{
    // A window manager that has not framed the window yet reports none.
    const QMargins actual = decorationOf(window);
    if (!actual.isNull())
        m_decoration = actual;
}
