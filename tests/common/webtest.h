#pragma once

#include "browser/webpage.h"

#include <QApplication>
#include <QTest>

// Runs `script` in `page` and waits for its value; "<no answer>" when the
// page does not answer in time.
inline QVariant evaluate(WebPage *page, const QString &script, quint32 world = WebPage::ClientWorld)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, world, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return QStringLiteral("<no answer>");
    return result;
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
