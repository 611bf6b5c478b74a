#include "app/clientlanguage.h"
#include "browser/clientprofile.h"
#include "browser/gamepage.h"
#include "browser/lobbypage.h"
#include "browser/pagekeeper.h"
#include "browser/pageowner.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "core/channeltable.h"
#include "core/commandline.h"
#include "core/engineargs.h"
#include "deadlines.h"
#include "demooperator.h"
#include "forms/gamewindow.h"
#include "forms/launcherwindow.h"
#include "forms/pagepanel.h"
#include "seen.h"
#include "webtest.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWheelEvent>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A canvas over the whole page with a 1-px stripe of its own colour on each
// edge and black inside.
const char EdgePage[] = R"(<!DOCTYPE html><meta charset="utf-8"><title>edges</title>
<style>html, body { margin: 0; background: black; } canvas { position: fixed; left: 0; top: 0; }</style>
<canvas></canvas><script>
function draw() {
    const canvas = document.querySelector('canvas');
    const w = innerWidth, h = innerHeight;
    canvas.width = w; canvas.height = h;
    const g = canvas.getContext('2d');
    g.fillStyle = '#000'; g.fillRect(0, 0, w, h);
    g.fillStyle = '#f00'; g.fillRect(0, 0, 1, h);
    g.fillStyle = '#0f0'; g.fillRect(w - 1, 0, 1, h);
    g.fillStyle = '#00f'; g.fillRect(1, 0, w - 2, 1);
    g.fillStyle = '#ff0'; g.fillRect(1, h - 1, w - 2, 1);
}
draw(); addEventListener('resize', draw);
</script>)";

// Taller than its view, so that a wheel scrolls it.
const char TallPage[] = "<!DOCTYPE html><meta charset=\"utf-8\"><title>tall</title>"
                        "<body style=\"margin: 0; height: 5000px; background: #234\">";

// Answers every request with a page (the tall one for /tall.html, else the
// edge page) and keeps each request's headers.
class HeaderServer : public QTcpServer
{
public:
    HeaderServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { take(socket); });
            }
        });
    }
    QString url(const QString &path) const { return u"http://127.0.0.1:%1%2"_s.arg(serverPort()).arg(path); }
    QList<QByteArray> requests;

private:
    void take(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QByteArray head = buffer.left(buffer.indexOf("\r\n\r\n"));
        requests.append(head);
        buffer.clear();
        const QByteArray body = head.startsWith("GET /tall.html ") ? TallPage : EdgePage;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

QByteArray headerOf(const QByteArray &request, const QByteArray &name)
{
    for (const QByteArray &line : request.split('\n')) {
        if (line.toLower().startsWith(name.toLower() + ':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

// What a panel shows at a point, as a colour name, or where it is off.
QString colourAt(const QImage &image, QPoint point, QColor expected, int tolerance)
{
    const QColor seen = image.pixelColor(point);
    const bool near = std::abs(seen.red() - expected.red()) <= tolerance
        && std::abs(seen.green() - expected.green()) <= tolerance
        && std::abs(seen.blue() - expected.blue()) <= tolerance;
    return near ? QString() : u"(%1, %2) is %3, not %4"_s.arg(point.x()).arg(point.y()).arg(seen.name(), expected.name());
}

} // namespace

class TestPlayerView : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HeaderServer> m_server;
    std::unique_ptr<ClientProfile> m_profile;
    std::unique_ptr<QWidget> m_window;

    // Opens the game window or the launcher with the edge page in its panel.
    PagePanel *openWithEdgePage(const QString &kind)
    {
        PagePanel *panel = nullptr;
        if (kind == u"game window"_s) {
            auto game = std::make_unique<GameWindow>(std::make_unique<GamePage>(*m_profile));
            game->setWorkAreaProvider([] { return QRect(0, 0, 800, 800); });
            panel = game->findChild<PagePanel *>();
            m_window = std::move(game);
        } else {
            ChannelHosts hosts;
            hosts.channel = u"127.0.0.1:%1"_s.arg(m_server->serverPort());
            auto launcher = std::make_unique<LauncherWindow>(std::make_unique<LobbyPage>(ChannelConfig{0, hosts}, *m_profile));
            panel = launcher->findChild<PagePanel *>(u"lobbyPanel"_s);
            m_window = std::move(launcher);
        }
        m_window->show();
        if (!panel || !QTest::qWaitForWindowExposed(m_window.get(), Deadline::Window))
            return nullptr;
        QSignalSpy adapted(panel, &PagePanel::titleChanged);
        if (auto *game = qobject_cast<GameWindow *>(m_window.get()))
            game->gamePage().loadGame(m_server->url(u"/edges.html"_s));
        else
            panel->keeper()->load(m_server->url(u"/edges.html"_s));
        if (!QTest::qWaitFor([&] { return !adapted.isEmpty(); }, Deadline::PageLoad))
            return nullptr;
        return panel;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<HeaderServer>();
        QVERIFY(m_server->listen(QHostAddress::LocalHost));
        m_profile = std::make_unique<ClientProfile>();
    }

    void cleanup() { m_window.reset(); }

    void cleanupTestCase()
    {
        m_profile.reset();
        m_server.reset();
    }

    // The view fills its panel exactly: a page's outer pixels are shown, the
    // game's HUD at its edges among them.
    void pageEdgesAreShown_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("game window") << u"game window"_s;
        QTest::newRow("launcher") << u"launcher"_s;
    }

    void pageEdgesAreShown()
    {
        QFETCH(QString, kind);
        PagePanel *panel = openWithEdgePage(kind);
        QVERIFY2(panel, "the edge page was not shown");
        QCOMPARE(panel->view()->geometry(), panel->rect());

        const int w = panel->width();
        const int h = panel->height();
        const QList<std::pair<QPoint, QColor>> expected{
            {{0, h / 2}, Qt::red},        {{1, h / 2}, Qt::black},      {{w - 1, h / 2}, Qt::green},
            {{w - 2, h / 2}, Qt::black},  {{w / 2, 0}, Qt::blue},       {{w / 2, 1}, Qt::black},
            {{w / 2, h - 1}, Qt::yellow}, {{w / 2, h - 2}, Qt::black},
        };
        // Colour steps of the software painter.
        constexpr int Tolerance = 8;
        QStringList off;
        const bool drawn = QTest::qWaitFor([&] {
            const QImage image = panel->grab().toImage();
            off.clear();
            for (const auto &[point, colour] : expected) {
                if (const QString wrong = colourAt(image, point, colour, Tolerance); !wrong.isEmpty())
                    off.append(wrong);
            }
            return off.isEmpty();
        }, Deadline::UiState);
        QVERIFY2(drawn, qPrintable(u"panel %1 × %2: "_s.arg(w).arg(h) + off.join(u"; "_s)));
    }

    // An operator that cannot be reached is told in the client's words; the
    // engine's code goes to the log only. The retry button is the client's,
    // not a light default one on the dark panel.
    void errorViewSaysWhatWentWrong_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("words");
        QTest::newRow("nothing listens") << false << u"服务器拒绝了连接"_s;
        QTest::newRow("certificate not trusted") << true << u"服务器的安全证书不可信"_s;
    }

    void errorViewSaysWhatWentWrong()
    {
        QFETCH(bool, tls);
        QFETCH(QString, words);
        DemoOperator secure;
        secure.setQuiet(true);
        QString address;
        if (tls) {
            QVERIFY(secure.startTls());
            address = secure.url(u"/wd/"_s).toString();
        } else {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            address = u"http://127.0.0.1:%1/wd/"_s.arg(closed.serverPort());
        }
        // A page of the client's own, kept as every page is.
        struct KeptPage : PageOwner
        {
            explicit KeptPage(ClientProfile &profile)
                : PageOwner(profile, u"游戏大厅"_s, nullptr)
            {
            }
        };
        const auto page = std::make_unique<KeptPage>(*m_profile);
        auto panel = std::make_unique<PagePanel>();
        panel->host(*page);
        panel->resize(500, 300);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get(), Deadline::Window));
        panel->keeper()->load(address);
        QWidget *errorView = panel->errorView();
        QTRY_VERIFY2_WITH_TIMEOUT(errorView->isVisible(), qPrintable(widgetSeen(errorView)), Deadline::PageLoad);
        const QString message = panel->findChild<QLabel *>(u"errorMessage"_s)->text();
        QVERIFY2(message.startsWith(u"游戏大厅加载失败："_s + words), qPrintable(message));
        QVERIFY2(!message.contains(u"ERR_"_s), qPrintable(message));

        auto *retry = panel->findChild<QPushButton *>(u"retryButton"_s);
        QVERIFY(retry->isVisible());
        const QColor face = retry->grab().toImage().pixelColor(retry->width() / 2, 3);
        // A default button's face is near white (240 and up in each channel).
        QVERIFY2(face.lightness() < 200, qPrintable(u"the retry button's face is "_s + face.name()));
    }

    // A game laid out for its canvas, or a lobby for its panel, is broken
    // by zoom: Ctrl+wheel (and a pinch) leaves the page as it is, while a
    // plain wheel still scrolls it.
    void pagesDoNotZoom()
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QSKIP("Under the offscreen platform Qt 6.8's engine takes no wheel sent through the window, a plain "
              "one included (it does not scroll the page), so there is nothing to tell a zoom from");
#endif
        WebView view(*m_profile);
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, Deadline::Window));
        QSignalSpy loaded(view.webPage(), &QWebEnginePage::loadFinished);
        view.webPage()->navigate(m_server->url(u"/tall.html"_s));
        QVERIFY2(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, Deadline::PageLoad), "the page never loaded");
        QVERIFY(framesDrawn(view.webPage(), Deadline::Script));
        const QVariant width = evaluate(view.webPage(), u"innerWidth"_s);
        QVERIFY(view.focusProxy());
        // Through the window, as the platform delivers a wheel.
        const auto wheel = [&](Qt::KeyboardModifiers modifiers, int steps) {
            for (int i = 0; i < steps; ++i) {
                const QPointF at(200, 150);
                QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, modifiers,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(view.windowHandle(), &event);
            }
        };
        // The engine sends a wheel where the pointer is.
        QTest::mouseMove(view.windowHandle(), QPoint(200, 150));
        QVERIFY(framesDrawn(view.webPage(), Deadline::Script));
        wheel(Qt::ControlModifier, 3);
        // Comes after the Ctrl+wheel: once it has scrolled, the zoom had its chance.
        wheel(Qt::NoModifier, 1);
        QTRY_VERIFY2_WITH_TIMEOUT(evaluate(view.webPage(), u"scrollY"_s).toInt() > 0,
                                  "a plain wheel did not scroll the page", Deadline::Script);
        QCOMPARE(view.webPage()->zoomFactor(), 1.0);
        QCOMPARE(evaluate(view.webPage(), u"innerWidth"_s), width);
    }

    // The client speaks Chinese whatever the system's locale (this test runs
    // under C.UTF-8): the page's language, what the server is asked in, and
    // the engine's own menu texts.
    void pagesSeeTheClientsLanguage()
    {
        WebView view(*m_profile);
        view.resize(300, 200);
        view.show();
        QSignalSpy loaded(view.webPage(), &QWebEnginePage::loadFinished);
        const int before = int(m_server->requests.size());
        view.webPage()->navigate(m_server->url(u"/language.html"_s));
        QVERIFY2(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, Deadline::PageLoad), "the page never loaded");
        QCOMPARE(evaluate(view.webPage(), u"navigator.language"_s, QWebEngineScript::MainWorld), QVariant(u"zh-CN"_s));
        QCOMPARE(evaluate(view.webPage(), u"navigator.languages[0]"_s, QWebEngineScript::MainWorld),
                 QVariant(u"zh-CN"_s));
        QVERIFY(m_server->requests.size() > before);
        const QByteArray accepted = headerOf(m_server->requests.at(before), "Accept-Language");
        QVERIFY2(accepted.startsWith("zh-CN"), accepted.constData());
        QCOMPARE(view.webPage()->action(QWebEnginePage::Paste)->text(), u"粘贴"_s);
        QCOMPARE(view.webPage()->action(QWebEnginePage::SelectAll)->text(), u"全选"_s);
    }
};

// Started as the client starts: the engine with the client's switches, Qt's
// translations loaded.
int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    EngineCommandLine commandLine(argc, argv, false, clientEngineSwitches(false));
    QApplication app(commandLine.argc(), commandLine.argv());
    app.setQuitOnLastWindowClosed(false);
    if (!installClientLanguage())
        qWarning("Qt's zh_CN translations are not installed");
    TestPlayerView test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_playerview.moc"
