/*
 * Shows one download as a row that is, depending on the constructor, a running download, a failure
 * or a question. A running row redraws itself in showState() whenever the request signals a
 * change, until a final state leads to end(), which fixes the text and swaps the buttons.
 * Questions and held downloads share the allow button, and allow() tells them apart. An open
 * question is marked by m_asking, which is cleared before questionEnded() is sent, so that its end
 * is told once.
 */
#include "forms/downloaditem.h"

#include "ui_downloaditem.h"

#include <QDesktopServices>
#include <QDir>
#include <QLocale>
#include <QResizeEvent>

#include <algorithm>
#include <QUrl>
#include <QWebEngineDownloadRequest>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString dataSize(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1);
}

} // namespace

// The folder is copied now, so that openFolder() needs no request later. The closing showState()
// fills the row before the first signal, also for a request that has already ended.
DownloadItem::DownloadItem(QWebEngineDownloadRequest *download, QWidget *parent)
    : QFrame(parent)
    , m_ui(std::make_unique<Ui::DownloadItem>())
    , m_download(download)
    , m_folder(download->downloadDirectory())
{
    m_ui->setupUi(this);
    setUpButtons();
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, &DownloadItem::showState);
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, &DownloadItem::showState);
    connect(download, &QWebEngineDownloadRequest::stateChanged, this, &DownloadItem::showState);
    connect(download, &QWebEngineDownloadRequest::downloadFileNameChanged, this, &DownloadItem::showState);
    // The engine may drop the request on its own (the profile goes first).
    connect(download, &QObject::destroyed, this, [this] {
        // A row that has ended keeps its result when its request is destroyed later.
        if (!m_ended)
            end(u"下载已中断。"_s);
    });
    showState();
}

DownloadItem::DownloadItem(const QString &fileName, const QString &failure, QWidget *parent)
    : QFrame(parent)
    , m_ui(std::make_unique<Ui::DownloadItem>())
{
    m_ui->setupUi(this);
    setUpButtons();
    showFileName(fileName);
    m_ui->openFolderButton->hide();
    // There is no request to follow, so the row starts in its final state, with only the button to
    // remove it.
    end(failure);
}

DownloadItem::DownloadItem(const QString &fileName, Question, QWidget *parent)
    : QFrame(parent)
    , m_ui(std::make_unique<Ui::DownloadItem>())
    , m_asking(true)
{
    m_ui->setupUi(this);
    setUpButtons();
    showFileName(fileName);
    m_ui->progressBar->hide();
    m_ui->openFolderButton->hide();
    m_ui->allowButton->show();
    // The cancel button serves as the refusal here: while m_asking is set, cancel() ends the
    // question instead of a download.
    m_ui->cancelButton->setText(u"拒绝"_s);
    m_ui->statusLabel->setText(u"允许下载这个文件吗？"_s);
}

// A row removed with its question unanswered still reports the end. The connections are intact
// here, as QObject's own destructor cuts them only afterwards.
DownloadItem::~DownloadItem()
{
    if (m_asking)
        emit questionEnded();
}

void DownloadItem::setUpButtons()
{
    m_ui->allowButton->hide();
    connect(m_ui->allowButton, &QPushButton::clicked, this, &DownloadItem::allow);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &DownloadItem::cancel);
    m_ui->removeButton->hide();
    connect(m_ui->removeButton, &QPushButton::clicked, this, &DownloadItem::removeRequested);
    connect(m_ui->openFolderButton, &QPushButton::clicked, this, &DownloadItem::openFolder);
}

bool DownloadItem::isRunning() const
{
    return m_download && !m_ended;
}

void DownloadItem::cancel()
{
    if (m_asking)
        end(u"已拒绝下载，没有保存文件。"_s);
    else if (isRunning())
        m_download->cancel();
}

void DownloadItem::askToGoOn(const QString &why)
{
    if (!isRunning())
        return;
    // Kept, not just shown: byte counts that still arrive call showState(), which would otherwise
    // replace the question with progress.
    m_heldFor = why;
    m_ui->allowButton->setText(u"继续下载"_s);
    m_ui->allowButton->show();
    m_ui->statusLabel->setText(why);
}

void DownloadItem::allow()
{
    if (isHeld()) {
        // Cleared before showState(), which would otherwise put the reason for the hold back
        // instead of the progress.
        m_heldFor.clear();
        m_ui->allowButton->hide();
        emit goOnAllowed();
        showState();
        return;
    }
    if (!m_asking)
        return;
    // Cleared first, so that neither end() nor the destructor reports the same question again. The
    // request to remove the row comes last, and nothing here touches the row after it.
    m_asking = false;
    emit questionEnded();
    emit allowed();
    emit removeRequested();
}

QString DownloadItem::fileName() const
{
    return m_fileName;
}

QString DownloadItem::statusText() const
{
    return m_ui->statusLabel->text();
}

void DownloadItem::showState()
{
    // Signals that come after the end must not overwrite the final text.
    if (!m_download || m_ended)
        return;
    showFileName(m_download->downloadFileName());
    const qint64 received = m_download->receivedBytes();
    const qint64 total = m_download->totalBytes();

    switch (m_download->state()) {
    case QWebEngineDownloadRequest::DownloadRequested:
    case QWebEngineDownloadRequest::DownloadInProgress:
        if (isHeld()) {
            m_ui->statusLabel->setText(m_heldFor);
            return;
        }
        // Also keeps the division below from a total of zero.
        if (total > 0) {
            m_ui->progressBar->setRange(0, 1000);
            // The bar counts thousandths, since byte counts can exceed the int it takes: 3,000,000
            // of 4,000,000 bytes gives 750. More bytes than announced stay at 1000.
            m_ui->progressBar->setValue(int(qBound(qint64(0), received * 1000 / total, qint64(1000))));
            m_ui->statusLabel->setText(u"已下载 %1 / %2"_s.arg(dataSize(received), dataSize(total)));
        } else {
            // Size unknown: the bar only says that it runs.
            m_ui->progressBar->setRange(0, 0);
            m_ui->statusLabel->setText(u"已下载 %1"_s.arg(dataSize(received)));
        }
        return;
    case QWebEngineDownloadRequest::DownloadCompleted:
        end(u"下载完成，已保存到下载文件夹。"_s);
        return;
    case QWebEngineDownloadRequest::DownloadCancelled:
        end(u"已取消下载，没有保存文件。"_s);
        return;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        end(u"下载失败：%1"_s.arg(m_download->interruptReasonString()));
        return;
    }
}

void DownloadItem::showFileName(const QString &name)
{
    // showState() comes here with each change in the byte count, so an unchanged name is skipped.
    // An empty name goes on, as it equals the initial m_fileName and the labels would otherwise
    // never be set.
    if (name == m_fileName && !name.isEmpty())
        return;
    m_fileName = name;
    // However long the name, the row keeps its width and its buttons: the
    // label shows what fits, the whole name is its tooltip.
    m_ui->fileNameLabel->setToolTip(name);
    m_ui->fileNameLabel->setAccessibleName(name);
    // Every row has the same buttons: the file tells them apart.
    setAccessibleName(name);
    setAccessibleDescription(name);
    elideFileName();
}

void DownloadItem::elideFileName()
{
    QLabel *label = m_ui->fileNameLabel;
    // Cut from the full name, not from the label's text, so that a wider row shows more of it
    // again. A label narrower than its minimum width is treated as having that width.
    label->setText(label->fontMetrics().elidedText(m_fileName, Qt::ElideMiddle, std::max(label->width(), label->minimumWidth())));
}

void DownloadItem::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    elideFileName();
}

// Final for the row: isRunning() is false from here on, and showState() and askToGoOn() do nothing
// more. The folder button is left as the constructor set it.
void DownloadItem::end(const QString &status)
{
    m_ended = true;
    m_heldFor.clear();
    // An open question that is refused ends here; the flag is already false when the signal goes
    // out.
    if (std::exchange(m_asking, false))
        emit questionEnded();
    m_ui->allowButton->hide();
    m_ui->progressBar->hide();
    m_ui->cancelButton->hide();
    m_ui->removeButton->show();
    m_ui->statusLabel->setText(status);
}

void DownloadItem::openFolder()
{
    // The folder, never the file: nothing downloaded is opened or run.
    if (!m_folder.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(m_folder).absolutePath()));
}
