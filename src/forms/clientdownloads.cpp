/*
 * Puts what the download gate reports in front of the player and carries the answers back. For a
 * download that starts or fails, the page's window decides the shelf; a question goes to the
 * separate download window. Each of these adds a row and announces it through started(). A running
 * download's row is also tied to the gate's bounds, which can hold the download until the player
 * lets it go on.
 */
#include "forms/clientdownloads.h"

#include "browser/downloadbounds.h"
#include "browser/downloadgate.h"
#include "forms/downloaditem.h"
#include "forms/downloadshelf.h"
#include "forms/popupbrowserwindow.h"

#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize DownloadWindowSize{560, 120};

} // namespace

ClientDownloads::ClientDownloads(QWebEngineProfile *profile, QObject *parent)
    : QObject(parent)
    , m_window(std::make_unique<DownloadShelf>())
    , m_gate(new DownloadGate(profile, this))
{
    m_window->setObjectName(u"downloadWindow"_s);
    m_window->setWindowFlag(Qt::Window);
    m_window->resize(DownloadWindowSize);
    connect(m_gate, &DownloadGate::started, this, [this](QWebEngineDownloadRequest *download, QWebEnginePage *page) {
        DownloadItem *row = shelfOf(page)->add(download);
        DownloadBounds *bounds = m_gate->bounds();
        // The bounds signal holds for all downloads, so each row picks out its own. The captured
        // pointer is only compared, never followed, and the connection ends with the row.
        connect(bounds, &DownloadBounds::held, row, [row, download](QWebEngineDownloadRequest *held, const QString &why) {
            if (held == download)
                row->askToGoOn(why);
        });
        // The request may be gone before the player answers, hence the QPointer.
        connect(row, &DownloadItem::goOnAllowed, bounds,
                [bounds, download = QPointer<QWebEngineDownloadRequest>(download)] {
            if (download)
                bounds->goOn(download);
        });
        emit started(row);
    });
    connect(m_gate, &DownloadGate::failed, this, [this](const QString &name, const QString &why, QWebEnginePage *page) {
        emit started(shelfOf(page)->addFailure(name, why));
    });
    connect(m_gate, &DownloadGate::asked, this, [this](const QString &name, const QUrl &url, QWebEnginePage *page) {
        // Asked in the download window, whichever window the page is in.
        const QWebEngineView *view = page ? QWebEngineView::forPage(page) : nullptr;
        showWindow(view ? view->window() : nullptr);
        DownloadItem *question = m_window->addQuestion(name);
        // The page may close while the question stands; allow() then gets a null page.
        connect(question, &DownloadItem::allowed, m_gate,
                [gate = m_gate, page = QPointer<QWebEnginePage>(page), url, name] { gate->allow(page, url, name); });
        connect(question, &DownloadItem::questionEnded, m_gate, &DownloadGate::questionEnded);
        emit started(question);
    });
}

// The members go first and the gate afterwards, as a child of the QObject base, so a question
// destroyed with the window can still tell the gate that it ended.
ClientDownloads::~ClientDownloads() = default;

void ClientDownloads::setClock(PlayerInput::Clock clock)
{
    m_gate->setClock(std::move(clock));
}

void ClientDownloads::setLimits(const DownloadBound::Limits &limits)
{
    m_gate->bounds()->setLimits(limits);
}

int ClientDownloads::refusedCount() const
{
    return m_gate->refusedCount();
}

int ClientDownloads::droppedCount() const
{
    return m_gate->droppedCount();
}

DownloadShelf *ClientDownloads::shelfOf(QWebEnginePage *page)
{
    const QWebEngineView *view = page ? QWebEngineView::forPage(page) : nullptr;
    QWidget *window = view ? view->window() : nullptr;
    // A pop-up has its own shelf, and the separate window stays as it is. A null page, or one
    // without a view, falls through to the separate window.
    if (auto *popup = qobject_cast<PopupBrowserWindow *>(window))
        return popup->downloads();
    showWindow(window);
    return m_window.get();
}

void ClientDownloads::showWindow(const QWidget *near)
{
    // Without a window to go by, the screen area is that of the download window itself.
    m_firstShow.place(m_window.get(), screenArea(near ? near : m_window.get()));
    m_window->show();
    m_window->raise();
}
