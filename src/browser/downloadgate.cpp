/*
 * Answers the engine's downloadRequested signal: take() gathers what is known of the page, the
 * request and the player's input, has DownloadRule judge it, and then drops, refuses, asks or
 * starts. An asked download is cancelled; allow() notes its address and has the page request it
 * again, so it comes back through take() with a pass. start() settles folder and name, accepts,
 * and hands the request to DownloadBounds. Whoever receives asked() must call questionEnded() once
 * for each question, or the count of open ones stays up and counts against later downloads.
 */
#include "browser/downloadgate.h"

#include "browser/downloadbounds.h"
#include "browser/downloadpage.h"
#include "browser/requestrecords.h"
#include "browser/webpage.h"
#include "core/downloadname.h"
#include "core/downloadrule.h"
#include "core/logging.h"

#include <QDir>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::seconds BurstSummaryAfter{1};

// The name the server sent, before the engine joined it to a folder.
QString sentName(const QWebEngineDownloadRequest *download)
{
    const QString suggested = download->suggestedFileName();
    return suggested.isEmpty() ? download->downloadFileName() : suggested;
}

} // namespace

DownloadGate::DownloadGate(QWebEngineProfile *profile, QObject *parent)
    : QObject(parent)
    , m_profile(profile)
    , m_input(new PlayerInput(this))
    , m_requests(new RequestRecords(this))
    , m_bounds(new DownloadBounds(this))
{
    // take() later looks a download's address up in these records for the method and the
    // initiator, which it does not read from the download request itself.
    profile->setUrlRequestInterceptor(m_requests);
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadGate::take);
    for (Burst *burst : {&m_refused, &m_dropped}) {
        burst->summary = new QTimer(this);
        burst->summary->setSingleShot(true);
        burst->summary->setInterval(BurstSummaryAfter);
    }
    connect(m_refused.summary, &QTimer::timeout, this, [this] {
        if (m_refused.inBurst > 0)
            qCWarning(lcDownloads) << "Refused" << m_refused.inBurst << "more downloads without asking:"
                                   << DownloadRule::MaxOpenQuestions << "questions were open;"
                                   << m_refused.total << "refused in all";
        m_refused.inBurst = 0;
    });
    connect(m_dropped.summary, &QTimer::timeout, this, [this] {
        if (m_dropped.inBurst > 0)
            qCWarning(lcDownloads) << "Dropped" << m_dropped.inBurst
                                   << "more downloads whose page or frame had gone;" << m_dropped.total
                                   << "dropped in all";
        m_dropped.inBurst = 0;
    });
}

DownloadGate::~DownloadGate()
{
    // The interceptor is a child of this gate and is deleted right after this body, so the profile
    // has to let go of it first. The profile must therefore outlive the gate.
    m_profile->setUrlRequestInterceptor(nullptr);
}

void DownloadGate::setClock(PlayerInput::Clock clock)
{
    m_input->setClock(std::move(clock));
}

void DownloadGate::count(Burst &burst, const char *what, const QUrl &url)
{
    ++burst.total;
    // A running timer means a burst is under way, and each call starts it anew, so the summary
    // comes a second after the last refusal, not the first. Five refusals 0.2 s apart log one
    // address, then a count of 4 more.
    if (burst.summary->isActive())
        ++burst.inBurst;
    else
        qCWarning(lcDownloads).noquote() << what << url.toDisplayString();
    // The rest of the burst goes out as a count once the flood pauses.
    burst.summary->start();
}

void DownloadGate::take(QWebEngineDownloadRequest *download)
{
    // Left unanswered, the engine drops the request after this call.
    QWebEnginePage *page = downloadPage(download);
    // Input is looked up by top-level window; a page that no view shows leaves this null.
    const QWidget *window = nullptr;
    if (const QWebEngineView *view = page ? QWebEngineView::forPage(page) : nullptr)
        window = view->window();
    const auto *webPage = qobject_cast<const WebPage *>(page);
    const bool fromPopup = webPage && webPage->kind() == WebPage::Kind::Popup;

    const std::optional<RequestRecords::Record> record = m_requests->lastFor(download->url());
    DownloadRule::Request request;
    request.pageAlive = page != nullptr;
    request.fromPopup = fromPopup;
    // Closed pop-ups leave null pointers behind; clearing them here keeps the list from growing
    // over a long session.
    std::erase_if(m_popupsThatDownloaded, [](const QPointer<QWebEnginePage> &seen) { return seen.isNull(); });
    request.firstInPopup = fromPopup
        && std::find(m_popupsThatDownloaded.cbegin(), m_popupsThatDownloaded.cend(), page)
            == m_popupsThatDownloaded.cend();
    // remove() tests the pass and uses it up in one step: one yes covers one request, and a later
    // one for the same address is judged afresh.
    request.allowedByPlayer = m_allowed.remove(download->url());
    // Without a record the request counts as not sent by POST, and its initiator is empty.
    request.sentAsPost = record && record->method == "POST";
    request.initiator = record ? record->initiator : QString();
    request.document = page ? DownloadRule::originOf(page->url().toString()) : QString();
    request.sinceInput = m_input->sinceLastIn(window);
    request.openQuestions = m_openQuestions;

    const QString cleaned = DownloadName::cleaned(sentName(download));
    switch (DownloadRule::decide(request)) {
    case DownloadRule::Verdict::Drop:
        count(m_dropped, "Dropped a download whose page or frame had gone:", download->url());
        return;
    case DownloadRule::Verdict::RefuseFlood:
        count(m_refused, "Refused a download without asking, too many questions are open:", download->url());
        download->cancel();
        return;
    case DownloadRule::Verdict::RefusePost:
        qCInfo(lcDownloads).noquote() << "Refused a form's download that the player did not start:"
                                      << download->url().toDisplayString();
        download->cancel();
        emit failed(cleaned,
                    u"未下载：这个文件是页面提交表单后得到的，不是你点击下载的；再次请求会丢失表单内容。"
                    "需要这个文件时，请在页面上自己再点一次下载。"_s,
                    page);
        return;
    case DownloadRule::Verdict::Ask:
        // Nothing is written before the answer: the engine cannot hold a
        // download it has started, so the page's own request goes and an
        // allowed one is made again (a request with a body never gets here).
        qCInfo(lcDownloads).noquote() << "Asking before downloading" << download->url().toDisplayString();
        download->cancel();
        // Raised before asked() goes out: a receiver that answers inside the emit would otherwise
        // end a question not yet counted, and the count would stay one too high.
        ++m_openQuestions;
        emit asked(cleaned, download->url(), page);
        return;
    case DownloadRule::Verdict::Start:
        // An allowed download rests on the player's answer, so the recorded input is left for
        // another one.
        if (!request.allowedByPlayer)
            m_input->consume();
        // Noted only when it starts, so a first download that was refused or asked about does not
        // use up the pop-up's first turn.
        if (request.firstInPopup)
            m_popupsThatDownloaded.emplace_back(page);
        start(download, page, cleaned);
        return;
    }
}

void DownloadGate::allow(const QPointer<QWebEnginePage> &page, const QUrl &url, const QString &name)
{
    // The page may have been closed while the question stood open.
    if (!page) {
        emit failed(name, u"无法下载：发起下载的页面已关闭。"_s, nullptr);
        return;
    }
    // Entered before the page asks, because the new request comes back through take(), which looks
    // for exactly this address.
    m_allowed.insert(url);
    page->download(url, name);
}

void DownloadGate::questionEnded()
{
    // Held at zero, so that a surplus call cannot make room for more open questions than the rule
    // allows.
    m_openQuestions = std::max(0, m_openQuestions - 1);
}

void DownloadGate::start(QWebEngineDownloadRequest *download, QWebEnginePage *page, const QString &cleaned)
{
    // The profile's folder, not the request's: the engine proposes the folder
    // of the sent name joined to it, so "../x" or "/x" would move the folder.
    const QString folder = m_profile->downloadPath();
    const QString sent = sentName(download);
    if (!QDir().mkpath(folder)) {
        qCWarning(lcDownloads).noquote() << "Refused to download" << cleaned << "into" << folder
                                         << "which cannot be made";
        download->cancel();
        emit failed(cleaned, u"无法保存：下载文件夹 %1 无法创建。"_s.arg(QDir::toNativeSeparators(folder)), page);
        return;
    }
    const QString name = savedName(folder, cleaned);
    if (name.isEmpty()) {
        qCWarning(lcDownloads).noquote() << "Refused to download" << cleaned << "into" << folder
                                         << "which has no free name for it";
        download->cancel();
        emit failed(cleaned, u"无法保存：下载文件夹中同名的文件太多。"_s, page);
        return;
    }
    if (name != sent)
        qCInfo(lcDownloads) << "Saving" << sent << "as" << name;

    // The directory first: setting it makes the engine pick a name again.
    download->setDownloadDirectory(folder);
    download->setDownloadFileName(name);
    const QString path = QDir(folder).filePath(name);
    // Claimed before accept(): if a second "a.zip" comes while the first is still being written,
    // savedName() finds the path here though the disk does not have it yet, and picks another
    // name.
    m_writing.insert(path, download);
    const auto release = [this, path, download] {
        // This runs at the finish and again at destruction. By the second time another download
        // may have claimed the same path, and the comparison leaves that claim alone.
        if (m_writing.value(path) == download)
            m_writing.remove(path);
    };
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, release);
    connect(download, &QObject::destroyed, this, release);
    download->accept();
    qCInfo(lcDownloads).noquote() << "Downloading" << download->url().toDisplayString() << "into" << folder;
    emit started(download, page);
    // After the row exists, so that a download held at once is shown held.
    m_bounds->watch(download);
}

QString DownloadGate::savedName(const QString &folder, const QString &cleaned) const
{
    // The engine's own name is unique in the folder it proposed, which need
    // not be ours.
    return DownloadName::unique(cleaned, [&](const QString &name) {
        // The path must be built just as start() builds its key, or names claimed by running
        // downloads would look free.
        return DownloadName::isTakenIn(folder, name) || m_writing.contains(QDir(folder).filePath(name));
    });
}
