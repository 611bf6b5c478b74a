/*
 * Puts the view between the engine's own widgets and the user. event() hooks each child widget as
 * it is added, and eventFilter() then sees that child's wheel and gesture events before the child
 * does. contextMenuEvent() builds a fresh menu for each request, from the edit flags the engine
 * reports.
 */
#include "browser/webview.h"

#include "browser/webpage.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QMenu>
#include <QWebEngineContextMenuRequest>

WebView::WebView(ClientProfile &profile, QWidget *parent)
    : QWebEngineView(parent)
    , m_page(new WebPage(profile, this))
{
    setPage(m_page);
}

bool WebView::event(QEvent *event)
{
    // The engine's input goes to a child widget of its own, made with the
    // page's first show.
    if (event->type() == QEvent::ChildAdded) {
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

bool WebView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        // Returning true ends the event here; a wheel turn without Ctrl goes on to the child.
        if (static_cast<QWheelEvent *>(event)->modifiers().testFlag(Qt::ControlModifier))
            return true;
        break;
    case QEvent::NativeGesture: {
        const auto gesture = static_cast<QNativeGestureEvent *>(event)->gestureType();
        if (gesture == Qt::ZoomNativeGesture || gesture == Qt::SmartZoomNativeGesture)
            return true;
        break;
    }
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

void WebView::contextMenuEvent(QContextMenuEvent *event)
{
    const QWebEngineContextMenuRequest *request = lastContextMenuRequest();
    if (!request)
        return;

    using Flag = QWebEngineContextMenuRequest::EditFlag;
    const auto flags = request->editFlags();
    QMenu *menu = new QMenu(this);
    // popup() returns at once, so the menu has to free itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The actions stay the page's own: the menu only lists them, and deleting it leaves them
    // usable.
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

    // An empty menu is not shown, so no close would come to delete it.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(event->globalPos());
}
