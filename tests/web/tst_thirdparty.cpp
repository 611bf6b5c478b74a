// Cookies and storage of frames of another site: an ad frame in the lobby
// keeps no cookies (set by header or by script) and sends none, while the
// same pages shown as the page itself (a sign-in provider on another site,
// which redirects back to the lobby) keep theirs, and the lobby its login.

#include "browser/webpage.h"
#include "browser/webview.h"
#include "deadlines.h"
#include "operatorfixture.h"
#include "webtest.h"

#include <QSignalSpy>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Sets a cookie by header and one by script, and an item in local storage
// under the row's key, then asks for a picture whose request carries the
// cookies the browser kept for the site, and names what the storage held
// before: "seen", "new", or "blocked" where the frame may not use it.
const QByteArray Tracker = "<!DOCTYPE html><title>tracker</title><script>"
                           "document.cookie = 'byscript=1; SameSite=None; Secure; Path=/; Max-Age=3600';"
                           "const run = location.search.slice(1);"
                           "let storage;"
                           "try {"
                           " const key = run.split('-')[0];"
                           " storage = localStorage.getItem(key) === 'yes' ? 'seen' : 'new';"
                           " localStorage.setItem(key, 'yes');"
                           "} catch (e) { storage = 'blocked'; }"
                           "addEventListener('load', () => {"
                           " const img = new Image(); img.src = '/tp/pixel.png?' + run + '-' + storage; });"
                           "</script>";

} // namespace

class TestThirdParty : public QObject, public OperatorFixture
{
    Q_OBJECT

private:
    std::unique_ptr<WebView> m_view;
    WebPage *page() const { return m_view->webPage(); }

    bool load(const QString &address)
    {
        QSignalSpy complete(page(), &WebPage::documentComplete);
        page()->navigate(address);
        return complete.wait(Deadline::PageLoad);
    }

    // What the tracker's picture request for `run` told: the storage it
    // found, and the Cookie header it sent.
    std::pair<QString, QByteArray> seenBy(const QString &run)
    {
        const QString prefix = u"/tp/pixel.png?"_s + run + u'-';
        QString target;
        const bool asked = QTest::qWaitFor([&] {
            for (const char16_t *storage : {u"seen", u"new", u"blocked"}) {
                if (m_operator->requestCount(prefix + QString::fromUtf16(storage)) > 0) {
                    target = prefix + QString::fromUtf16(storage);
                    return true;
                }
            }
            return false;
        }, Deadline::PageLoad);
        if (!asked)
            return {u"<no request>"_s, {}};
        const QList<QByteArray> headers = m_operator->cookieHeaders(target);
        return {target.mid(prefix.size()), headers.isEmpty() ? QByteArray() : headers.constLast()};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startOperator());
        m_operator->addPage(u"/tp/pixel.png"_s, "image/png", QByteArray());
    }

    void init()
    {
        m_view = std::make_unique<WebView>(*m_profile);
        m_view->resize(600, 400);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get(), Deadline::Window));
    }

    void cleanup()
    {
        m_view.reset();
        m_profile->profile()->cookieStore()->deleteAllCookies();
        closeWindows();
    }

    void cleanupTestCase() { stopOperator(); }

    void frameOfAnotherSiteKeepsNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("firstFramed");
        QTest::addColumn<bool>("secondFramed");
        // Sent by the second run: "none", "both", or "" where the page sets
        // its own anyway.
        QTest::addColumn<QString>("cookies");
        QTest::addColumn<QStringList>("storageSeen"); // what the second run may find

        QTest::newRow("in a lobby's frame twice: no cookie, nothing stored")
            << u"twice"_s << true << true << u"none"_s << QStringList{u"new"_s, u"blocked"_s};
        QTest::newRow("in a frame, then its own site as the page: nothing carried over")
            << u"over"_s << true << false << QString() << QStringList{u"new"_s};
        QTest::newRow("as the page itself twice (a sign-in provider): kept")
            << u"page"_s << false << false << u"both"_s << QStringList{u"seen"_s};
    }

    void frameOfAnotherSiteKeepsNothing()
    {
        QFETCH(QString, key);
        QFETCH(bool, firstFramed);
        QFETCH(bool, secondFramed);
        QFETCH(QString, cookies);
        QFETCH(QStringList, storageSeen);

        std::pair<QString, QByteArray> seen;
        for (const auto &[run, framed] : {std::pair{u"first"_s, firstFramed}, std::pair{u"second"_s, secondFramed}}) {
            const QString tracker = u"/tp/tracker.html?%1-%2"_s.arg(key, run);
            m_operator->addPage(tracker, "text/html", Tracker,
                                {{"Set-Cookie", "byheader=1; SameSite=None; Secure; Path=/; Max-Age=3600"}});
            if (framed) {
                const QString lobby = u"/tp/lobby.html?%1-%2"_s.arg(key, run);
                m_operator->addPage(lobby, "text/html",
                                    (u"<!DOCTYPE html><title>lobby</title><iframe src=\"%1%2\"></iframe>"_s
                                         .arg(foreignOrigin(), tracker)).toUtf8());
                QVERIFY(load(m_operator->url(lobby).toString()));
            } else {
                QVERIFY(load(foreignOrigin() + tracker));
            }
            seen = seenBy(u"%1-%2"_s.arg(key, run));
            QVERIFY2(seen.first != u"<no request>"_s, qPrintable(run + u": the tracker asked for nothing"_s));
        }
        qInfo().noquote() << "The second run found its storage" << seen.first << "and sent" << seen.second;
        const QByteArray &sent = seen.second;
        const bool sentBoth = sent.contains("byheader=1") && sent.contains("byscript=1");
        if (cookies == u"both"_s)
            QVERIFY2(sentBoth, "Cookie: " + sent);
        else if (cookies == u"none"_s)
            QVERIFY2(!sent.contains("by"), "Cookie: " + sent);
        QVERIFY2(storageSeen.contains(seen.first), qPrintable(u"the second run found its storage "_s + seen.first));
    }

    // The lobby's own login is first-party: kept whatever frames it holds.
    void lobbysOwnCookieIsKept()
    {
        m_operator->addPage(u"/tp/own.html"_s, "text/html",
                            (u"<!DOCTYPE html><title>own</title><iframe src=\"%1/tp/tracker.html?own-ad\"></iframe>"
                             "<img src=\"/tp/pixel.png?own\">"_s.arg(foreignOrigin())).toUtf8(),
                            {{"Set-Cookie", "login=player; Path=/; Max-Age=3600; SameSite=Lax"}});
        m_operator->addPage(u"/tp/tracker.html?own-ad"_s, "text/html", Tracker);
        QVERIFY(load(m_operator->url(u"/tp/own.html"_s).toString()));
        QVERIFY(load(m_operator->url(u"/tp/own.html"_s).toString()));
        QTRY_VERIFY2_WITH_TIMEOUT(m_operator->requestCount(u"/tp/pixel.png?own"_s) >= 2, "no second request",
                                  Deadline::PageLoad);
        const QByteArray sent = m_operator->cookieHeaders(u"/tp/pixel.png?own"_s).constLast();
        QVERIFY2(sent.contains("login=player"), "Cookie: " + sent);
    }
};

QUELVARD_WEBTEST_MAIN(TestThirdParty)
#include "tst_thirdparty.moc"
