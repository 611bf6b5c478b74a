#include "browser/clientdownloads.h"

#include "browser/downloaditem.h"
#include "browser/downloadshelf.h"
#include "browser/popupbrowserwindow.h"
#include "core/logging.h"
#include "core/windowgeometry.h"

#include <QDir>
#include <QScreen>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize DownloadWindowSize{560, 120};

} // namespace

ClientDownloads::ClientDownloads(QWebEngineProfile *profile, QObject *parent)
    : QObject(parent)
    , m_window(std::make_unique<DownloadShelf>())
{
    m_window->setObjectName(u"downloadWindow"_s);
    m_window->setWindowFlag(Qt::Window);
    m_window->resize(DownloadWindowSize);
    connect(profile, &QWebEngineProfile::downloadRequested, this, &ClientDownloads::take);
}

ClientDownloads::~ClientDownloads() = default;

void ClientDownloads::take(QWebEngineDownloadRequest *download)
{
    DownloadShelf *shelf = shelfFor(download);
    const QString folder = download->downloadDirectory();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcDownloads).noquote() << "Refused to download" << download->downloadFileName()
                                         << "into" << folder << "which cannot be made";
        download->cancel();
        emit started(shelf->addFailure(download->downloadFileName(),
                                       u"无法保存：下载文件夹 %1 无法创建。"_s.arg(QDir::toNativeSeparators(folder))));
        return;
    }
    download->accept();
    qCInfo(lcDownloads).noquote() << "Downloading" << download->url().toDisplayString() << "into" << folder;
    emit started(shelf->add(download));
}

DownloadShelf *ClientDownloads::shelfFor(QWebEngineDownloadRequest *download)
{
    QWidget *window = nullptr;
    if (QWebEngineView *view = download->page() ? QWebEngineView::forPage(download->page()) : nullptr)
        window = view->window();
    if (auto *popup = qobject_cast<PopupBrowserWindow *>(window))
        return popup->downloads();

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
