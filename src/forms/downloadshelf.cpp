#include "forms/downloadshelf.h"

#include "forms/downloaditem.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

DownloadShelf::DownloadShelf(QWidget *parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_layout(new QVBoxLayout)
{
    setObjectName(u"downloadShelf"_s);
    setWindowTitle(u"下载"_s);
    setAttribute(Qt::WA_StyledBackground);
    // Shown when a page starts a download: the player goes on where they were.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet(u"#downloadShelf { background-color: #f3f1ec; border-top: 1px solid #d6d1c4; }"_s);

    auto *rows = new QWidget;
    rows->setObjectName(u"downloadRows"_s);
    rows->setAttribute(Qt::WA_StyledBackground);
    rows->setStyleSheet(u"#downloadRows { background: transparent; }"_s);
    m_layout->setContentsMargins(0, 2, 0, 2);
    m_layout->setSpacing(0);
    m_layout->addStretch();
    rows->setLayout(m_layout);
    m_scroll->setObjectName(u"downloadScroll"_s);
    m_scroll->setAccessibleName(u"下载列表"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(rows);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The rows stay scrolled to the newest whenever the layout changes their
    // height, until the player scrolls away from it; a new row follows again.
    // The range is what the layout has placed, whenever that happens.
    QScrollBar *bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_followNewest)
            bar->setValue(maximum);
    });
    connect(bar, &QScrollBar::actionTriggered, this,
            [this, bar] { m_followNewest = bar->sliderPosition() >= bar->maximum(); });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    hide();
}

DownloadItem *DownloadShelf::add(QWebEngineDownloadRequest *download)
{
    return append(new DownloadItem(download));
}

DownloadItem *DownloadShelf::addFailure(const QString &fileName, const QString &failure)
{
    return append(new DownloadItem(fileName, failure));
}

DownloadItem *DownloadShelf::addQuestion(const QString &fileName)
{
    return append(new DownloadItem(fileName, DownloadItem::Question{}));
}

QList<DownloadItem *> DownloadShelf::items() const
{
    return m_items;
}

bool DownloadShelf::hasRunning() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(),
                       [](const DownloadItem *item) { return item->isRunning(); });
}

QSize DownloadShelf::sizeHint() const
{
    // As many rows as there are, up to VisibleRows.
    int height = 4;
    // Counts the newest rows, as those are the ones scrolled to. With five rows of 40 pixels,
    // indexes 2 to 4 add 120 to the starting 4, which matches the layout's top and bottom margins:
    // 124.
    const int shown = std::min<int>(VisibleRows, m_items.size());
    for (int i = m_items.size() - shown; i < m_items.size(); ++i)
        height += m_items.at(i)->sizeHint().height();
    return QSize(m_scroll->widget()->sizeHint().width(), height);
}

DownloadItem *DownloadShelf::append(DownloadItem *item)
{
    m_items.append(item);
    // Before the stretch, which keeps the rows at the top.
    m_layout->insertWidget(m_layout->count() - 1, item);
    connect(item, &DownloadItem::removeRequested, this, [this, item] { remove(item); });
    removeOldEnded();
    updateGeometry();
    // The newest row is the last: in sight at the end of the range, now if
    // the rows are laid out already, else when their range grows.
    m_followNewest = true;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
    show();
    return item;
}

void DownloadShelf::remove(DownloadItem *item)
{
    m_items.removeOne(item);
    m_layout->removeWidget(item);
    item->hide();
    // Deleted later, since this usually runs inside a signal of the row itself, which is still
    // executing. Hiding it first takes it out of sight until then.
    item->deleteLater();
    updateGeometry();
    if (m_items.isEmpty())
        hide();
}

void DownloadShelf::removeOldEnded()
{
    // A copy, because remove() changes m_items during the loop. Running rows and open questions
    // don't count: with 52 ended rows the two oldest ended ones go and 50 stay.
    const QList<DownloadItem *> items = m_items;
    auto ended = int(std::count_if(items.cbegin(), items.cend(), [](const DownloadItem *item) { return item->hasEnded(); }));
    for (DownloadItem *item : items) {
        if (ended <= MaxEndedRows)
            break;
        if (item->hasEnded()) {
            remove(item);
            --ended;
        }
    }
}

void DownloadShelf::closeEvent(QCloseEvent *event)
{
    if (!mayClose(this)) {
        event->ignore();
        return;
    }
    // Closed, the window gives back what its rows hold: open questions are
    // refused, ended rows go; running ones stay in sight next time.
    for (DownloadItem *item : std::as_const(m_items)) {
        // Refusing ends the row at once but leaves it in m_items, so this loop needs no copy and
        // the next one removes the row.
        if (item->isAsking())
            item->cancel();
    }
    const QList<DownloadItem *> items = m_items;
    for (DownloadItem *item : items) {
        if (item->hasEnded())
            remove(item);
    }
    QWidget::closeEvent(event);
}

bool DownloadShelf::mayClose(QWidget *window)
{
    if (!hasRunning() || m_closingAnyway)
        return true;
    // One question per window: another attempt to close while it is open is turned down without
    // stacking a second box.
    if (window->findChild<QMessageBox *>(u"closeQuestion"_s))
        return false;
    const QString text = window == this ? u"还有下载正在进行。关闭下载窗口将取消这些下载。"_s
                                        : u"还有下载正在进行。关闭这个窗口将取消这些下载。"_s;
    auto *question = new QMessageBox(QMessageBox::Question, window->windowTitle(), text,
                                     QMessageBox::NoButton, window);
    question->setObjectName(u"closeQuestion"_s);
    question->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *cancelDownloads = question->addButton(u"取消下载并关闭"_s, QMessageBox::AcceptRole);
    cancelDownloads->setObjectName(u"cancelDownloadsButton"_s);
    QPushButton *keep = question->addButton(u"继续下载"_s, QMessageBox::RejectRole);
    keep->setObjectName(u"keepDownloadingButton"_s);
    // Enter and Escape both keep the downloads; cancelling them takes a deliberate choice.
    question->setDefaultButton(keep);
    connect(cancelDownloads, &QPushButton::clicked, window, [this, window] {
        // Open questions are refused along with the running downloads.
        for (DownloadItem *item : std::as_const(m_items))
            item->cancel();
        // The engine says later that they ended: close without asking again.
        m_closingAnyway = true;
        // close() runs the window's closeEvent before it returns, so the flag is needed for this
        // call alone; downloads running at a later close are asked about again.
        window->close();
        m_closingAnyway = false;
    });
    // open() returns without waiting for the answer, so the caller is told no for now and the
    // button's handler does the closing.
    question->open();
    return false;
}
