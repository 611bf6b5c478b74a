#include "browser/clientdownloads.h"

#include "browser/downloaditem.h"
#include "browser/downloadshelf.h"
#include "browser/playerinput.h"
#include "browser/popupbrowserwindow.h"
#include "core/downloadname.h"
#include "core/logging.h"
#include "core/windowgeometry.h"

#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize DownloadWindowSize{560, 120};
// How soon after the player's click or key a download counts as theirs.
constexpr std::chrono::seconds PlayerStartWindow{5};

// The name the server sent, before the engine joined it to a folder.
QString sentName(const QWebEngineDownloadRequest *download)
{
    const QString suggested = download->suggestedFileName();
    return suggested.isEmpty() ? download->downloadFileName() : suggested;
}

} // namespace

ClientDownloads::ClientDownloads(QWebEngineProfile *profile, QObject *parent)
    : QObject(parent)
    , m_profile(profile)
    , m_window(std::make_unique<DownloadShelf>())
    , m_input(new PlayerInput(this))
{
    m_window->setObjectName(u"downloadWindow"_s);
    m_window->setWindowFlag(Qt::Window);
    m_window->resize(DownloadWindowSize);
    connect(profile, &QWebEngineProfile::downloadRequested, this, &ClientDownloads::take);
}

ClientDownloads::~ClientDownloads() = default;

void ClientDownloads::take(QWebEngineDownloadRequest *download)
{
    bool followsPlayer = false;
    DownloadShelf *shelf = shelfFor(download, &followsPlayer);
    // The profile's folder, not the request's: the engine proposes the folder
    // of the sent name joined to it, so "../x" or "/x" would move the folder.
    const QString folder = m_profile->downloadPath();
    const QString sent = sentName(download);
    // The name as sent only ever goes to the log, quoted: it may hold line breaks.
    const QString cleaned = DownloadName::cleaned(sent);
    const bool allowed = m_allowed.remove(download->url());
    if (!followsPlayer && !allowed) {
        ask(download, shelf, cleaned);
        return;
    }
    if (!QDir().mkpath(folder)) {
        qCWarning(lcDownloads).noquote() << "Refused to download" << cleaned << "into" << folder
                                         << "which cannot be made";
        download->cancel();
        emit started(shelf->addFailure(cleaned,
                                       u"无法保存：下载文件夹 %1 无法创建。"_s.arg(QDir::toNativeSeparators(folder))));
        return;
    }
    const QString name = savedName(folder, cleaned);
    if (name.isEmpty()) {
        qCWarning(lcDownloads).noquote() << "Refused to download" << cleaned << "into" << folder
                                         << "which has no free name for it";
        download->cancel();
        emit started(shelf->addFailure(cleaned, u"无法保存：下载文件夹中同名的文件太多。"_s));
        return;
    }
    if (name != sent)
        qCInfo(lcDownloads) << "Saving" << sent << "as" << name;

    // The directory first: setting it makes the engine pick a name again.
    download->setDownloadDirectory(folder);
    download->setDownloadFileName(name);
    const QString path = QDir(folder).filePath(name);
    m_writing.insert(path, download);
    const auto release = [this, path, download] {
        if (m_writing.value(path) == download)
            m_writing.remove(path);
    };
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, release);
    connect(download, &QObject::destroyed, this, release);
    download->accept();
    qCInfo(lcDownloads).noquote() << "Downloading" << download->url().toDisplayString() << "into" << folder;
    emit started(shelf->add(download));
}

void ClientDownloads::ask(QWebEngineDownloadRequest *download, DownloadShelf *shelf, const QString &name)
{
    // Nothing is written before the answer: the engine cannot hold a download
    // it has started, so the page's own request goes and an allowed one is
    // made again.
    qCInfo(lcDownloads).noquote() << "Asking before downloading" << download->url().toDisplayString();
    download->cancel();
    DownloadItem *question = shelf->addQuestion(name);
    connect(question, &DownloadItem::allowed, this,
            [this, shelf, page = QPointer<QWebEnginePage>(download->page()), url = download->url(), name] {
        if (!page) {
            emit started(shelf->addFailure(name, u"无法下载：发起下载的页面已关闭。"_s));
            return;
        }
        m_allowed.insert(url);
        page->download(url, name);
    });
    emit started(question);
}

QString ClientDownloads::savedName(const QString &folder, const QString &cleaned) const
{
    // The engine's own name is unique in the folder it proposed, which need
    // not be ours.
    return DownloadName::unique(cleaned, [&](const QString &name) {
        return DownloadName::isTakenIn(folder, name) || m_writing.contains(QDir(folder).filePath(name));
    });
}

DownloadShelf *ClientDownloads::shelfFor(QWebEngineDownloadRequest *download, bool *followsPlayer)
{
    QWidget *window = nullptr;
    if (QWebEngineView *view = download->page() ? QWebEngineView::forPage(download->page()) : nullptr)
        window = view->window();
    if (auto *popup = qobject_cast<PopupBrowserWindow *>(window)) {
        *followsPlayer = true;
        return popup->downloads();
    }
    *followsPlayer = m_input->isRecentIn(window, PlayerStartWindow);

    if (!m_windowPlaced) {
        m_windowPlaced = true;
        const QScreen *screen = window ? window->screen() : m_window->screen();
        if (screen)
            m_window->move(centredIn(m_window->size(), screen->availableGeometry()).topLeft());
    }
    m_window->show();
    m_window->raise();
    return m_window.get();
}
