/*
 * Stacks a host label above a web view in a top-level window and lets the page's signals drive it:
 * they set the title and size, close the window and refresh the label when the address changes.
 */
#include "browser/popupbrowserwindow.h"

#include "browser/webpage.h"
#include "browser/webview.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PopupBrowserWindow::PopupBrowserWindow(ClientProfile &profile, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_hostLabel(new QLabel(this))
    , m_view(new WebView(profile, this))
{
    m_hostLabel->setObjectName(u"hostLabel"_s);
    m_hostLabel->setContentsMargins(8, 4, 8, 4);
    m_hostLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_hostLabel);
    layout->addWidget(m_view, 1);
    resize(1024, 720);

    WebPage *webPage = m_view->webPage();
    connect(webPage, &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
    connect(webPage, &QWebEnginePage::urlChanged, this, &PopupBrowserWindow::showHost);
    connect(webPage, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    connect(webPage, &QWebEnginePage::geometryChangeRequested, this, [this](const QRect &geometry) {
        // Only the size is used, not the position, and neither side goes below its minimum: a
        // request for 200 by 500 gives 320 by 500.
        if (geometry.isValid())
            resize(geometry.size().expandedTo(QSize(320, 240)));
    });
}

WebPage *PopupBrowserWindow::page() const
{
    return m_view->webPage();
}

QString PopupBrowserWindow::hostText() const
{
    return m_hostLabel->text();
}

void PopupBrowserWindow::showHost(const QUrl &url)
{
    const QString host = url.host(QUrl::FullyDecoded);
    // The lock depends on the scheme alone. An address without a host, such as about:blank, leaves
    // the label empty.
    m_hostLabel->setText(url.scheme() == u"https"_s ? u"🔒 "_s + host : host);
}
