/*
 * Clears the chosen caches in runs that the player confirms by typing, and turns answers that come
 * at their own pace into result lines in a fixed order. A run marks each ticked box as pending in
 * m_run, starts its clear and puts one deadline over both. Answers come in through settle(), the
 * deadline fails whatever is still pending, and both then call report(), which writes the lines
 * and closes the run. The run's id ties an answer to its run, so an earlier run's answer cannot
 * settle a later one.
 */
#include "forms/cachecleandialog.h"

#include "ui_cachecleandialog.h"

#include "core/confirmtext.h"

#include <QPointer>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int ItemHeight = 19;
// Milliseconds, for the whole run: both clears share one timer, so a slow first one gives the
// second no more time.
constexpr int DefaultClearTimeout = 30000;

// The result lines.
constexpr char16_t BrowserCleared[] = u"浏览器缓存清理成功！";
constexpr char16_t BrowserFailed[] = u"浏览器缓存清理失败！";
constexpr char16_t FlashCleared[] = u"Flash缓存清理成功！";
constexpr char16_t FlashFailed[] = u"Flash缓存清理失败！";

} // namespace

CacheCleanDialog::CacheCleanDialog(std::unique_ptr<CacheClearer> clearer, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::CacheCleanDialog>())
    , m_clearer(std::move(clearer))
    , m_deadline(new QTimer(this))
{
    m_ui->setupUi(this);
    QFont dialogFont = font();
    dialogFont.setFamilies({u"Tahoma"_s, u"DejaVu Sans"_s, u"Noto Sans CJK SC"_s});
    dialogFont.setPixelSize(16);
    setFont(dialogFont);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);

    m_deadline->setSingleShot(true);
    m_deadline->setInterval(DefaultClearTimeout);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        // What has not answered by now has failed.
        if (m_run.browser == Outcome::Pending)
            m_run.browser = Outcome::Failed;
        if (m_run.flash == Outcome::Pending)
            m_run.flash = Outcome::Failed;
        // Nothing is pending any more, so this call writes the missing lines and closes the run.
        report();
    });
    // What each box clears, where the player and a screen reader look.
    for (auto [box, what] : {std::pair{m_ui->browserCacheCheck,
                                       u"清除所有网站保存在本机的网页文件（浏览器的 HTTP 缓存）。登录信息（Cookie）保留。"_s},
                             std::pair{m_ui->flashCacheCheck,
                                       u"清除游戏网站保存在本机的数据：IndexedDB 数据库、本地存储（localStorage）、"
                                       "Cache Storage、Service Worker 和网站文件。登录信息（Cookie）保留。"_s}}) {
        box->setToolTip(what);
        box->setAccessibleDescription(what);
    }
    connect(m_ui->confirmEdit, &QLineEdit::textChanged, this, &CacheCleanDialog::updateCleanButton);
    connect(m_ui->cleanButton, &QPushButton::clicked, this, &CacheCleanDialog::startRun);
}

CacheCleanDialog::~CacheCleanDialog() = default;

// A run under way keeps its id and outcomes: an answer from the old clearer still counts if it
// comes, otherwise the deadline ends the run.
void CacheCleanDialog::setClearer(std::unique_ptr<CacheClearer> clearer)
{
    m_clearer = std::move(clearer);
}

// During a run this starts the wait over with the new length, since QTimer restarts a running
// timer when its interval changes.
void CacheCleanDialog::setClearTimeout(int milliseconds)
{
    m_deadline->setInterval(milliseconds);
}

void CacheCleanDialog::updateCleanButton()
{
    // Editing the text during a run comes through here too, so the run is checked as well as the
    // word.
    m_ui->cleanButton->setEnabled(!m_run.active && isConfirmText(m_ui->confirmEdit->text()));
}

void CacheCleanDialog::startRun()
{
    if (m_run.active || !isConfirmText(m_ui->confirmEdit->text()))
        return;
    // Taken before the reset, which puts the id back to 0. After run 1 the next is 2, and a late
    // answer carrying 1 no longer matches in settle().
    const int id = m_run.id + 1;
    m_run = Run{};
    m_run.active = true;
    m_run.id = id;
    // Both outcomes are set before either clear starts: were the second still NotChosen, an
    // immediate answer from the first would close the run.
    m_run.browser = m_ui->browserCacheCheck->isChecked() ? Outcome::Pending : Outcome::NotChosen;
    m_run.flash = m_ui->flashCacheCheck->isChecked() ? Outcome::Pending : Outcome::NotChosen;
    m_ui->cleanButton->setEnabled(false);
    setCursor(Qt::BusyCursor);
    m_deadline->start();

    // Both run at once; the lines still come in their order.
    if (m_run.browser == Outcome::Pending)
        startClear(&CacheClearer::clearHttpCache, &Run::browser);
    if (m_run.flash == Outcome::Pending)
        startClear(&CacheClearer::clearGameStorage, &Run::flash);
    // With neither box ticked this ends the run at once, without a line. If both answers have
    // already come, the run is closed and the call does nothing.
    report();
}

void CacheCleanDialog::startClear(void (CacheClearer::*clear)(CacheClearer::Done), Outcome Run::*which)
{
    // Without a clearer the chosen clear counts as failed at once, rather than leaving the run to
    // wait for the deadline.
    if (!m_clearer)
        return settle(m_run.id, which, false);
    (m_clearer.get()->*clear)([dialog = QPointer(this), id = m_run.id, which](bool cleared) {
        if (dialog)
            dialog->settle(id, which, cleared);
    });
}

void CacheCleanDialog::settle(int runId, Outcome Run::*which, bool cleared)
{
    // A late answer to a run that timed out, or a second answer, changes nothing.
    if (runId != m_run.id || !m_run.active || m_run.*which != Outcome::Pending)
        return;
    m_run.*which = cleared ? Outcome::Cleared : Outcome::Failed;
    report();
}

void CacheCleanDialog::report()
{
    if (!m_run.active)
        return;
    // A box that was not chosen is marked as reported without a line, so that it does not hold
    // back the Flash line.
    if (!m_run.browserReported && m_run.browser != Outcome::Pending) {
        m_run.browserReported = true;
        if (m_run.browser != Outcome::NotChosen)
            appendLine(m_run.browser == Outcome::Cleared ? BrowserCleared : BrowserFailed);
    }
    // If Flash answers while the browser is pending, nothing is written yet; the browser's answer
    // then brings out both lines in one call.
    if (m_run.browserReported && !m_run.flashReported && m_run.flash != Outcome::Pending) {
        m_run.flashReported = true;
        if (m_run.flash != Outcome::NotChosen)
            appendLine(m_run.flash == Outcome::Cleared ? FlashCleared : FlashFailed);
    }
    if (!m_run.browserReported || !m_run.flashReported)
        return;

    // Cleared before updateCleanButton(), which reads it and would otherwise leave the button
    // disabled. The signal goes last, when the dialog is ready for another run.
    m_run.active = false;
    m_deadline->stop();
    unsetCursor();
    updateCleanButton();
    emit runFinished();
}

void CacheCleanDialog::appendLine(const char16_t *line)
{
    // Giving the list as parent also appends the item to it, and the list then owns it.
    auto *item = new QListWidgetItem(QString::fromUtf16(line), m_ui->resultList);
    item->setSizeHint(QSize(m_ui->resultList->viewport()->width(), ItemHeight));
    m_ui->resultList->scrollToItem(item);
}
