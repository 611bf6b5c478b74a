/*
 * Builds two overlay frames once, hidden, and afterwards only fills, places, shows and hides them.
 * fit() places both, asking the area callback for the rectangle anew each time, so a host that
 * changes its layout has to call it. Button clicks are only passed on as signals: an overlay stays
 * up until hideError() or showStuckNotice(false).
 */
#include "controls/pagenotices.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The callback is stored here, not called, so a host can pass it while still building its layout.
// It must not be empty, as fit() calls it unchecked.
PageNotices::PageNotices(QWidget *host, const QString &pageName, std::function<QRect()> area)
    : QObject(host)
    , m_area(std::move(area))
    , m_errorView(new QFrame(host))
    , m_errorMessage(new QLabel(m_errorView))
    , m_stuckNotice(new QFrame(host))
{
    m_errorView->setObjectName(u"errorView"_s);
    // The button in the artwork's gold and bronze, as the launcher's are,
    // not a light default one on the dark panel.
    m_errorView->setStyleSheet(u"#errorView { background-color: #0e0905; }"
                               " QLabel { color: #e8dcc0; font-size: 14px; }"
                               " QPushButton { color: #f4e3b5; background-color: #6b4a22; font-size: 14px;"
                               " border: 1px solid #d8a33c; border-radius: 3px; padding: 5px 28px; }"
                               " QPushButton:hover { background-color: #855c2a; }"
                               " QPushButton:pressed { background-color: #4e3518; }"
                               " QPushButton:focus { border-color: #f4d27a; }"_s);
    m_errorMessage->setObjectName(u"errorMessage"_s);
    // It quotes the engine and the address: text, never markup.
    m_errorMessage->setTextFormat(Qt::PlainText);
    m_errorMessage->setAlignment(Qt::AlignCenter);
    m_errorMessage->setWordWrap(true);
    auto *retry = new QPushButton(u"重试"_s, m_errorView);
    retry->setObjectName(u"retryButton"_s);
    auto *errorLayout = new QVBoxLayout(m_errorView);
    // This stretch and the equal one below the button keep message and button centred as a block.
    errorLayout->addStretch();
    errorLayout->addWidget(m_errorMessage);
    errorLayout->addSpacing(12);
    errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch();
    m_errorView->hide();
    connect(retry, &QPushButton::clicked, this, &PageNotices::retryClicked);

    m_stuckNotice->setObjectName(u"stuckNotice"_s);
    m_stuckNotice->setAccessibleName(u"页面没有响应"_s);
    m_stuckNotice->setStyleSheet(u"#stuckNotice { background-color: #f2e6c9; border-bottom: 1px solid #6b4a22; }"
                                 " QLabel { color: #3a2410; }"_s);
    auto *text = new QLabel(u"%1没有响应。"_s.arg(pageName.isEmpty() ? u"页面"_s : pageName), m_stuckNotice);
    auto *reload = new QPushButton(u"重新加载"_s, m_stuckNotice);
    reload->setObjectName(u"reloadStuckButton"_s);
    auto *noticeLayout = new QHBoxLayout(m_stuckNotice);
    noticeLayout->setContentsMargins(10, 4, 10, 4);
    noticeLayout->addWidget(text, 1);
    noticeLayout->addWidget(reload);
    m_stuckNotice->hide();
    connect(reload, &QPushButton::clicked, this, &PageNotices::reloadClicked);
}

void PageNotices::showError(const QString &message)
{
    m_errorMessage->setText(message);
    fit();
    m_errorView->show();
    // The view raised last lies on top, so a new error also covers a stuck notice already showing.
    m_errorView->raise();
}

void PageNotices::hideError()
{
    m_errorView->hide();
}

void PageNotices::showStuckNotice(bool stuck)
{
    if (!stuck) {
        m_stuckNotice->hide();
        return;
    }
    // A repeated report neither moves the notice nor raises it over an error view shown since.
    // isHidden() tells whether the notice itself was hidden, so this holds even while the host is
    // not on screen.
    if (!m_stuckNotice->isHidden())
        return;
    fit();
    m_stuckNotice->show();
    m_stuckNotice->raise();
}

void PageNotices::fit()
{
    // In the host's coordinates. An area of 800x570 at (0, 30) goes whole to the error view; a
    // notice asking for 32 rows gets 800x32 at (0, 30).
    const QRect area = m_area();
    m_errorView->setGeometry(area);
    // Its height as it asks for: the notice covers as little of the page as it can.
    m_stuckNotice->setGeometry(area.x(), area.y(), area.width(), m_stuckNotice->sizeHint().height());
}
