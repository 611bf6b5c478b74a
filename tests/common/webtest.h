#pragma once

#include "browser/webpage.h"
#include "deadlines.h"
#include "forms/popupbrowserwindow.h"
#include "forms/popupwindows.h"

#include <QApplication>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWindow>

#include <memory>

#include <sys/socket.h>

// Runs `script` in `page` and waits for its value; "<no answer>" when the
// page does not answer within `timeout` ms.
inline QVariant evaluate(WebPage *page, const QString &script, quint32 world = WebPage::ClientWorld,
                         int timeout = Deadline::Script)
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

// A click that comes before a page has drawn its first frames can miss it:
// true once `page` has drawn two more within `timeout` ms.
inline bool framesDrawn(WebPage *page, int timeout)
{
    page->runJavaScript(QStringLiteral("window.quelvardFramesDrawn = 0;"
                                       " requestAnimationFrame(() => requestAnimationFrame(() => {"
                                       " window.quelvardFramesDrawn = 2; }));"),
                        WebPage::ClientWorld);
    return QTest::qWaitFor([&] {
        return evaluate(page, QStringLiteral("window.quelvardFramesDrawn")).toInt() == 2;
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

// A port of the test's own in front of a site that may be down. While shut it
// takes each connection and resets it at once, as a host where nothing
// listens answers; the port stays the gate's, so no other program can take
// it meanwhile. Once opened it passes each connection through to the site.
class SiteGate : public QObject
{
public:
    SiteGate()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &SiteGate::take);
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }
    // The connections reset while shut.
    int resets() const { return m_resets; }
    void open(quint16 sitePort) { m_sitePort = sitePort; }

private:
    void take()
    {
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            if (m_sitePort == 0) {
                // No lingering: the close sends a reset, not an orderly end.
                const linger reset{1, 0};
                ::setsockopt(int(client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                client->abort();
                client->deleteLater();
                ++m_resets;
                continue;
            }
            auto *site = new QTcpSocket(client);
            const auto pass = [](QTcpSocket *from, QTcpSocket *to) {
                connect(from, &QTcpSocket::readyRead, to, [from, to] { to->write(from->readAll()); });
                connect(from, &QTcpSocket::disconnected, to, [to] { to->disconnectFromHost(); });
            };
            pass(client, site);
            pass(site, client);
            // What the client sent before the site answered waits in the
            // socket's buffer until the connection is made.
            site->connectToHost(QHostAddress::LocalHost, m_sitePort);
            if (client->bytesAvailable() > 0)
                site->write(client->readAll());
        }
    }

    QTcpServer m_server;
    quint16 m_sitePort = 0;
    int m_resets = 0;
};
