/*
 * Shows a WebPage and builds a fresh context menu for each request from the page's own actions,
 * filtered by the edit flags of the engine's last request.
 */
#include "browser/webview.h"

#include "browser/webpage.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWebEngineContextMenuRequest>

WebView::WebView(ClientProfile &profile, QWidget *parent)
    : QWebEngineView(parent)
    , m_page(new WebPage(profile, this))
{
    setPage(m_page);
}

void WebView::contextMenuEvent(QContextMenuEvent *event)
{
    const QWebEngineContextMenuRequest *request = lastContextMenuRequest();
    if (!request)
        return;

    using Flag = QWebEngineContextMenuRequest::EditFlag;
    const auto flags = request->editFlags();
    QMenu *menu = new QMenu(this);
    // popup() returns while the menu is still open, so it lives on the heap and frees itself on
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto addIf = [&](Flag flag, QWebEnginePage::WebAction action) {
        if (flags.testFlag(flag))
            menu->addAction(m_page->action(action));
    };
    if (request->isContentEditable()) {
        addIf(Flag::CanCut, QWebEnginePage::Cut);
        addIf(Flag::CanCopy, QWebEnginePage::Copy);
        addIf(Flag::CanPaste, QWebEnginePage::Paste);
    } else {
        addIf(Flag::CanCopy, QWebEnginePage::Copy);
    }
    addIf(Flag::CanSelectAll, QWebEnginePage::SelectAll);

    // A menu never shown never closes, so WA_DeleteOnClose would not free it.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(event->globalPos());
}
