/*
 * Keeps a column of download items, appearing when one is added and hiding when the last is
 * removed. Followed downloads and failures enter by the same path, and an item leaves when it asks
 * to.
 */
#include "browser/downloadshelf.h"

#include "browser/downloaditem.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DownloadShelf::DownloadShelf(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(u"downloadShelf"_s);
    setWindowTitle(u"下载"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#downloadShelf { background-color: #f3f1ec; border-top: 1px solid #d6d1c4; }"_s);
    m_layout->setContentsMargins(0, 2, 0, 2);
    m_layout->setSpacing(0);
    hide();
}

DownloadItem *DownloadShelf::add(QWebEngineDownloadRequest *download)
{
    return append(new DownloadItem(download, this));
}

DownloadItem *DownloadShelf::addFailure(const QString &fileName, const QString &failure)
{
    return append(new DownloadItem(fileName, failure, this));
}

QList<DownloadItem *> DownloadShelf::items() const
{
    return m_items;
}

DownloadItem *DownloadShelf::append(DownloadItem *item)
{
    m_items.append(item);
    m_layout->addWidget(item);
    connect(item, &DownloadItem::removeRequested, this, [this, item] { remove(item); });
    show();
    return item;
}

void DownloadShelf::remove(DownloadItem *item)
{
    m_items.removeOne(item);
    m_layout->removeWidget(item);
    // This runs from the item's own signal, so deleting it at once would destroy the sender
    // mid-emission. It disappears now and is deleted once control returns to the event loop.
    item->hide();
    item->deleteLater();
    if (m_items.isEmpty())
        hide();
}
