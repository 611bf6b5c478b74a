#pragma once

#include "browser/popupbrowserwindow.h"
#include "browser/popupwindows.h"
#include "browser/webpage.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include <memory>

// Runs `script` in `page` and waits for its value; "<no answer>" when the
// page does not answer within `timeout` ms.
inline QVariant evaluate(WebPage *page, const QString &script, quint32 world = WebPage::ClientWorld,
                         int timeout = 10000)
{
    // The engine may answer after we gave up, or while the page goes: the
    // answer's place must outlive this call.
    struct Answer
    {
        QVariant value;
        bool done = false;
    };
    const auto answer = std::make_shared<Answer>();
    page->runJavaScript(script, world, [answer](const QVariant &value) {
        answer->value = value;
        answer->done = true;
    });
    if (!QTest::qWaitFor([&] { return answer->done; }, timeout))
        return QStringLiteral("<no answer>");
    return answer->value;
}

// What a page that records the keys reaching it in `window.keys` has seen.
inline QStringList keysSeen(WebPage *page)
{
    return evaluate(page, QStringLiteral("window.keys"), QWebEngineScript::MainWorld).toStringList();
}

// A page takes keys only some time after its window has focus: true once a
// harmless key (X) pressed in `window` reaches it within `timeout` ms.
inline bool keysArrive(QWindow *window, WebPage *page, int timeout)
{
    return QTest::qWaitFor([&] {
        QTest::keyClick(window, Qt::Key_X);
        return QTest::qWaitFor([&] { return keysSeen(page).contains(QStringLiteral("up x")); }, 500);
    }, timeout);
}

// A main() for tests that use the web engine: the engine needs shared OpenGL
// contexts before the application object exists, and a QApplication for views.
#define QUELVARD_WEBTEST_MAIN(TestClass)                                                           \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        QApplication app(argc, argv);                                                              \
        app.setQuitOnLastWindowClosed(false);                                                      \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// The addresses the open pop-ups were asked for, in the order they opened.
inline QStringList requestedAddresses(const PopupWindows &popups)
{
    QStringList addresses;
    for (PopupBrowserWindow *popup : popups.windows())
        addresses.append(popup->page()->requestedUrl().toString());
    return addresses;
}
