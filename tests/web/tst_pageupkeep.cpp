#include "browser/clientprofile.h"
#include "browser/pagekeeper.h"
#include "browser/pageowner.h"
#include "browser/pagequestion.h"
#include "browser/pagedialogs.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "core/crashpolicy.h"
#include "deadlines.h"
#include "forms/pagepanel.h"
#include "seen.h"
#include "showwatch.h"
#include "webtest.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <csignal>
#include <memory>
#include <sys/types.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QByteArray page(const QString &title, const QString &body)
{
    return (u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>"_s + title
            + u"</title></head><body>"_s + body + u"</body></html>"_s)
        .toUtf8();
}

// An operator that misbehaves on purpose, on a port of its own that it keeps
// for the whole run. Every request is recorded by its path.
class UpkeepServer : public QTcpServer
{
public:
    UpkeepServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { take(socket); });
            }
        });
    }

    QString url(const QString &path) const
    {
        return u"http://127.0.0.1:%1%2"_s.arg(serverPort()).arg(path);
    }
    int count(const QString &path) const { return int(m_requests.count(path)); }

    // Pages answered at once, whole.
    void addPage(const QString &path, const QByteArray &html) { m_pages.insert(path, html); }

private:
    void take(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray request = buffer.left(end);
        buffer.remove(0, end + 4);
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        m_requests.append(path);
        answer(socket, path);
    }

    void answer(QTcpSocket *socket, const QString &path)
    {
        if (const auto page = m_pages.constFind(path); page != m_pages.cend()) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                          "Content-Length: " + QByteArray::number(page->size()) + "\r\n\r\n" + *page);
            return;
        }
        if (path.startsWith(u"/status-"_s)) {
            // "/status-503" answers 503 with no body, "/status-503-page" with the operator's own page.
            const QByteArray status = path.mid(8, 3).toLatin1();
            const QByteArray body = path.endsWith(u"-page"_s) ? page(u"维护中"_s, u"<p>服务器维护中</p>"_s) : QByteArray();
            socket->write("HTTP/1.1 " + status + " Error\r\nContent-Type: text/html; charset=utf-8\r\n"
                          "Cache-Control: no-store\r\nContent-Length: " + QByteArray::number(body.size())
                          + "\r\n\r\n" + body);
            return;
        }
        if (path == u"/held.png"_s) {
            // Slower than a server that sends nothing may be, well within a load's time.
            QTimer::singleShot(2500, socket, [socket] {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 0\r\n\r\n");
            });
            return;
        }
        if (path.startsWith(u"/trickle-headers"_s)) {
            socket->write("HTTP/1.1 200 OK\r\n");
            trickle(socket, "X-Wait: 1\r\n");
            return;
        }
        if (path.startsWith(u"/trickle-body"_s)) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\n\r\n"
                          "<!DOCTYPE html><title>trickles</title><p>");
            trickle(socket, "x");
            return;
        }
        // Anything else, "/silent" and "/never.png" among them: the
        // connection is accepted and nothing is ever sent.
    }

    static void trickle(QTcpSocket *socket, const QByteArray &piece)
    {
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket, piece] { socket->write(piece); });
        timer->start(200);
    }

    QHash<QString, QByteArray> m_pages;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QStringList m_requests;
};

bool killRenderer(WebPage *page)
{
    const qint64 pid = page->renderProcessPid();
    return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
}

} // namespace

class TestPageUpkeep : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<UpkeepServer> m_server;
    std::unique_ptr<ClientProfile> m_profile;
    // A page of the client's own, kept as every page is.
    struct KeptPage : PageOwner
    {
        explicit KeptPage(ClientProfile &profile)
            : PageOwner(profile, u"游戏"_s, nullptr)
        {
        }
    };
    std::unique_ptr<KeptPage> m_page;
    std::unique_ptr<PagePanel> m_panel;

    PagePanel *openPanel()
    {
        m_page = std::make_unique<KeptPage>(*m_profile);
        m_panel = std::make_unique<PagePanel>();
        m_panel->host(*m_page);
        m_panel->resize(400, 300);
        m_panel->show();
        if (!QTest::qWaitForWindowExposed(m_panel.get(), Deadline::Window))
            return nullptr;
        return m_panel.get();
    }

    QWidget *notice() const { return m_panel->findChild<QWidget *>(u"stuckNotice"_s); }
    QTimer *pulse() const { return m_panel->findChild<QTimer *>(u"responsivenessPulse"_s); }
    QString errorText() const { return m_panel->findChild<QLabel *>(u"errorMessage"_s)->text(); }

    // Waits until the probe has run `times` more times.
    bool pulses(int times)
    {
        QSignalSpy spy(pulse(), &QTimer::timeout);
        return QTest::qWaitFor([&] { return spy.count() >= times; }, Deadline::PageLoad);
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<UpkeepServer>();
        QVERIFY(m_server->listen(QHostAddress::LocalHost));
        // Busy 1.4 s of every 1.405 s: every answer comes within the 3 s
        // deadline, each up to 1.4 s late.
        m_server->addPage(u"/late.html"_s, page(u"late"_s, u"<script>setInterval(function () {"
            " var end = Date.now() + 1400; while (Date.now() < end) {} }, 5);</script>"_s));
        m_server->addPage(u"/loading-spins.html"_s, page(u"spins"_s, u"<img src=\"/never.png\">"
            "<script>setTimeout(function () { for (;;) {} }, 50);</script>"_s));
        m_server->addPage(u"/loading-answers.html"_s, page(u"answers"_s, u"<img src=\"/never.png\">"
            "<script>setInterval(function () { var end = Date.now() + 50; while (Date.now() < end) {} },"
            " 300);</script>"_s));
        m_server->addPage(u"/held-image.html"_s, page(u"held"_s, u"<img src=\"/held.png\">"_s));
        m_server->addPage(u"/plain.html"_s, page(u"plain"_s, u"<p>plain</p>"_s));
        m_server->addPage(u"/one-never.html"_s, page(u"one never"_s, u"<img src=\"/never.png\">"_s));
        m_profile = std::make_unique<ClientProfile>();
    }

    void cleanup()
    {
        m_panel.reset();
        m_page.reset();
    }

    void cleanupTestCase()
    {
        m_profile.reset();
        m_server.reset();
    }

    // Limits a tenth of the client's: asked every 200 ms, stuck after 1 s
    // without an answer or when 3 of the last 6 answers came over 400 ms late.
    void stuckPages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("stuck");
        QTest::newRow("answers, each time late") << u"/late.html"_s << true;
        QTest::newRow("spins while an image never loads") << u"/loading-spins.html"_s << true;
        QTest::newRow("slow to load an image, answers on time") << u"/loading-answers.html"_s << false;
    }

    void stuckPages()
    {
        QFETCH(QString, path);
        QFETCH(bool, stuck);
        QVERIFY(openPanel());
        m_panel->keeper()->setResponsivenessCheck(200ms, 3000ms, 400ms);
        ShowWatch shown(notice());
        m_panel->keeper()->load(m_server->url(path));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(path), 1, Deadline::PageLoad);

        if (!stuck) {
            // Long enough for a missing answer and for six late ones.
            QVERIFY(pulses(3000 / 200 + 2 * 6));
            QVERIFY(!shown.seen);
            QVERIFY(m_panel->page()->isBusy()); // it still loads
            return;
        }
        QTRY_VERIFY2_WITH_TIMEOUT(m_panel->keeper()->isStuck(), qPrintable(u"the notice: "_s + widgetSeen(notice())),
                                  Deadline::PageLoad);
        // Its button loads the page again in a new renderer.
        QTest::mouseClick(notice()->findChild<QPushButton *>(u"reloadStuckButton"_s), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(path), 2, Deadline::PageLoad);
    }

    // Limits: nothing of the document within 1.5 s, or not finished within
    // 5 s. A failed load shows the error view and is tried again by itself.
    void stalledLoads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message"); // empty: the load succeeds
        QTest::newRow("accepts and sends nothing") << u"/silent"_s << u"服务器没有应答"_s;
        QTest::newRow("trickles its headers") << u"/trickle-headers"_s << u"服务器没有应答"_s;
        QTest::newRow("trickles its document") << u"/trickle-body"_s << u"页面长时间没有加载完"_s;
        QTest::newRow("one image never comes") << u"/one-never.html"_s << u"页面长时间没有加载完"_s;
        QTest::newRow("an image slower than the answer limit")
            << u"/held-image.html"_s << QString();
    }

    void stalledLoads()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QVERIFY(openPanel());
        m_panel->keeper()->setResponsivenessCheck(100ms, 10000ms);
        m_panel->keeper()->setLoadLimits(1500ms, 5000ms);
        ShowWatch errorShown(m_panel->errorView());
        QSignalSpy complete(m_panel->page(), &WebPage::documentComplete);
        const int before = m_server->count(path);
        m_panel->keeper()->load(m_server->url(path));

        if (message.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, Deadline::PageLoad);
            QVERIFY(!errorShown.seen);
            QCOMPARE(m_server->count(path), before + 1);
            return;
        }
        QTRY_VERIFY2_WITH_TIMEOUT(m_panel->errorView()->isVisible(), qPrintable(widgetSeen(m_panel->errorView())),
                                  Deadline::PageLoad);
        QVERIFY2(errorText().contains(message), qPrintable(errorText()));
        QVERIFY(errorText().contains(u"秒后自动重试"_s));
        // Tried again by itself, after 2 s.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(path), before + 2, Deadline::PageLoad);
    }

    // An error status with no body is a failed load, told in the client's
    // words (the engine's page is an English template) and tried again; with
    // a body of the operator's own it is the operator's page, shown.
    void httpErrors_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message"); // empty: the operator's page is shown
        QTest::newRow("500, no body") << u"/status-500"_s << u"服务器暂时无法处理请求（HTTP 500）"_s;
        QTest::newRow("502, no body") << u"/status-502"_s << u"服务器暂时无法处理请求（HTTP 502）"_s;
        QTest::newRow("503, no body") << u"/status-503"_s << u"服务器暂时无法处理请求（HTTP 503）"_s;
        QTest::newRow("503 with the operator's page") << u"/status-503-page"_s << QString();
    }

    void httpErrors()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QVERIFY(openPanel());
        ShowWatch errorShown(m_panel->errorView());
        QSignalSpy titled(m_panel.get(), &PagePanel::titleChanged);
        const int before = m_server->count(path);
        m_panel->keeper()->load(m_server->url(path));

        if (message.isEmpty()) {
            // Adapted and shown as any page is.
            QTRY_COMPARE_WITH_TIMEOUT(titled.count(), 1, Deadline::PageLoad);
            QCOMPARE(titled.at(0).at(0).toString(), u"维护中"_s);
            QVERIFY(!errorShown.seen);
            QVERIFY(m_panel->view()->isVisible());
            QCOMPARE(m_server->count(path), before + 1);
            return;
        }
        QTRY_VERIFY2_WITH_TIMEOUT(m_panel->errorView()->isVisible(), qPrintable(widgetSeen(m_panel->errorView())),
                                  Deadline::PageLoad);
        QVERIFY2(errorText().contains(message), qPrintable(errorText()));
        QVERIFY2(!errorText().contains(u"jscontent"_s), qPrintable(errorText()));
        QVERIFY(errorText().contains(u"秒后自动重试"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(path), before + 2, Deadline::PageLoad);
    }

    // Retries wait 2 s, then longer; a load that comes through starts the
    // count afresh, so the next outage is tried again after 2 s, not later.
    void goodLoadStartsTheRetryCountAfresh()
    {
        QVERIFY(openPanel());
        const QString failing = u"/status-500"_s;
        const int before = m_server->count(failing);
        m_panel->keeper()->load(m_server->url(failing));
        QTRY_VERIFY_WITH_TIMEOUT(errorText().contains(u"2 秒后自动重试"_s), Deadline::PageLoad);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(failing), before + 2, Deadline::PageLoad);
        QTRY_VERIFY_WITH_TIMEOUT(errorText().contains(u"4 秒后自动重试"_s), Deadline::PageLoad);

        QSignalSpy complete(m_panel->page(), &WebPage::documentComplete);
        m_panel->keeper()->load(m_server->url(u"/plain.html"_s));
        QTRY_VERIFY_WITH_TIMEOUT(complete.count() >= 1 && !m_panel->errorView()->isVisible(), Deadline::PageLoad);

        m_panel->keeper()->load(m_server->url(failing));
        QTRY_VERIFY_WITH_TIMEOUT(m_panel->errorView()->isVisible(), Deadline::PageLoad);
        QVERIFY2(errorText().contains(u"2 秒后自动重试"_s),
                 qPrintable(u"after a good load the next failure is not tried again after 2 s: "_s + errorText()));
    }

    // A page that shows a dialog waits for the player, not the other way
    // round: no stuck notice while it is open. Once it is answered, the same
    // page hanging gets the notice (the marker that the probe ran).
    void noStuckNoticeWhileADialogIsOpen()
    {
        bool stuckWhileAsking = false;
        WebPage *asking = nullptr;
        m_profile->setQuestionAsker([&](QWebEngineView *, const PageQuestion &) {
            // The player takes a while: many of the probe's deadlines.
            QEventLoop wait;
            QTimer::singleShot(4000, &wait, &QEventLoop::quit);
            wait.exec();
            return PageAnswer{};
        });
        const auto unask = qScopeGuard([this] { m_profile->setQuestionAsker({}); });
        QVERIFY(openPanel());
        asking = m_panel->page();
        m_panel->keeper()->setResponsivenessCheck(100ms, 1000ms, 200ms);
        connect(m_panel->keeper(), &PageKeeper::stuckChanged, this, [&](bool stuck) {
            if (stuck && asking->dialogs()->isOpen())
                stuckWhileAsking = true;
        });
        const QString path = u"/alerts-then-hangs.html"_s;
        m_server->addPage(path, page(u"asks"_s, u"<script>onload = function () { setTimeout(function () {"
            " alert('wait for me'); document.title = 'answered'; setTimeout(function () { for (;;) {} }, 100);"
            " }, 0); };</script>"_s));
        m_panel->keeper()->load(m_server->url(path));
        QTRY_VERIFY_WITH_TIMEOUT(m_panel->keeper()->isStuck(), Deadline::PageLoad);
        QVERIFY2(!stuckWhileAsking, "the stuck notice showed while the page's dialog waited for the player");
        QCOMPARE(m_panel->page()->title(), u"answered"_s);
    }

    // Crashes of one renderer after another, `spacingS` apart on the
    // policy's clock: the fourth shows the error view, and nothing of the
    // dead page's probe shows over it.
    void crashesStopReloading_data()
    {
        QTest::addColumn<int>("spacingS");
        QTest::newRow("a burst") << 0;
        QTest::newRow("a crash every 100 s") << 100;
        QTest::newRow("a crash every 20 min") << 20 * 60;
    }

    void crashesStopReloading()
    {
        QFETCH(int, spacingS);
        QVERIFY(openPanel());
        auto now = std::make_shared<qint64>(0);
        m_panel->keeper()->setCrashPolicy(CrashReloadPolicy([now] { return *now; }));
        m_panel->keeper()->setResponsivenessCheck(100ms, 1000ms);
        QSignalSpy complete(m_panel->page(), &WebPage::documentComplete);
        m_panel->keeper()->load(m_server->url(u"/plain.html"_s));
        QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, Deadline::PageLoad);

        for (int crash = 1; crash <= 3; ++crash) {
            complete.clear();
            *now += spacingS * 1000;
            QVERIFY2(killRenderer(m_panel->page()), qPrintable(u"crash %1"_s.arg(crash)));
            QVERIFY2(QTest::qWaitFor([&] { return complete.count() >= 1; }, Deadline::PageLoad),
                     qPrintable(u"crash %1 not reloaded"_s.arg(crash)));
        }
        *now += spacingS * 1000;
        QSignalSpy terminated(m_panel->page(), &QWebEnginePage::renderProcessTerminated);
        QVERIFY(killRenderer(m_panel->page()));
        QTRY_COMPARE_WITH_TIMEOUT(terminated.count(), 1, Deadline::PageLoad);
        QTRY_VERIFY2_WITH_TIMEOUT(m_panel->errorView()->isVisible(), qPrintable(widgetSeen(m_panel->errorView())),
                                  Deadline::PageLoad);

        ShowWatch noticeShown(notice());
        // Long enough for the dead page's silence to pass the deadline twice.
        QVERIFY(pulses(2 * 1000 / 100 + 2));
        QVERIFY(!noticeShown.seen);
        QVERIFY(m_panel->errorView()->isVisible());
    }
};

QUELVARD_WEBTEST_MAIN(TestPageUpkeep)
#include "tst_pageupkeep.moc"
