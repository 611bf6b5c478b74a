// The web tests' script helpers when the engine answers late: after a helper
// gave up waiting, and while the page goes. Built with AddressSanitizer
// (where the compiler has it), so a helper whose callback writes to a stack
// that is gone fails here, where it is caused, instead of corrupting memory
// somewhere in a later test.

#include "browser/clientprofile.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "deadlines.h"
#include "demooperator.h"
#include "operatorfixture.h"
#include "webtest.h"

#include <QSignalSpy>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Keeps the page's renderer busy until the test lets it go (the operator
// serves "go"), so that what is asked meanwhile is answered late, however
// slow the machine. A minute at most, should the test never let go.
const auto BusyScript = uR"((() => {
    const until = Date.now() + 60000;
    while (Date.now() < until) {
        const ask = new XMLHttpRequest();
        ask.open('GET', '/release', false);
        ask.send();
        if (ask.responseText === 'go')
            break;
    }
})())"_s;

// Does work on the stack where a helper's answer was kept, so that a late
// write to it lands in something that is in use.
int useTheStack(int depth)
{
    volatile int frame[64] = {};
    frame[depth % 64] = depth;
    return depth == 0 ? frame[0] : useTheStack(depth - 1) + frame[depth % 64];
}

} // namespace

class TestScriptHelpers : public QObject, public OperatorFixture
{
    Q_OBJECT

private:

    void holdThePage() { m_operator->addPage(u"/release"_s, "text/plain", "wait", {{"Cache-Control", "no-store"}}); }
    void releaseThePage() { m_operator->addPage(u"/release"_s, "text/plain", "go", {{"Cache-Control", "no-store"}}); }

private slots:
    void initTestCase()
    {
        QVERIFY(startOperator());
        m_operator->addPage(u"/helpers.html"_s, "text/html", "<!DOCTYPE html><title>helpers</title><p>x</p>");
    }

    void cleanup()
    {
        releaseThePage();
        closeWindows();
    }

    void cleanupTestCase() { stopOperator(); }

    void lateAnswers_data()
    {
        QTest::addColumn<bool>("pageGoes"); // else the page answers once it is free again
        QTest::newRow("answer after the helper gave up") << false;
        QTest::newRow("answer while the page is destroyed") << true;
    }

    void lateAnswers()
    {
        QFETCH(bool, pageGoes);

        auto view = std::make_unique<WebView>(*m_profile);
        view->resize(200, 100);
        view->show();
        WebPage *page = view->webPage();
        QSignalSpy complete(page, &WebPage::documentComplete);
        page->navigate(m_operator->url(u"/helpers.html"_s).toString());
        QVERIFY(complete.wait(Deadline::PageLoad));
        QCOMPARE(evaluate(page, u"6 * 7"_s, QWebEngineScript::MainWorld), QVariant(42));

        holdThePage();
        page->runJavaScript(BusyScript, QWebEngineScript::MainWorld);
        QCOMPARE(evaluate(page, u"'late'"_s, QWebEngineScript::MainWorld, 100),
                 QVariant(u"<no answer>"_s));
        useTheStack(32);

        if (pageGoes) {
            // The engine answers pending scripts while the page goes.
            view.reset();
            useTheStack(32);
            return;
        }
        releaseThePage();
        // Answers come in order: once this one is in, the late one was delivered.
        QCOMPARE(evaluate(page, u"'next'"_s, QWebEngineScript::MainWorld), QVariant(u"next"_s));
        useTheStack(32);
    }
};

QUELVARD_WEBTEST_MAIN(TestScriptHelpers)
#include "tst_scripthelpers.moc"
