#include "browser/pagedialogs.h"
#include "browser/pagekeeper.h"
#include "clientwindows.h"
#include "controls/skinbutton.h"
#include "deadlines.h"
#include "forms/pagedialog.h"
#include "forms/pagepanel.h"
#include "forms/popupbrowserwindow.h"
#include "seen.h"
#include "webtest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineSettings>

#include <httplib.h>

#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {


QByteArray html(const QString &title, const QString &body)
{
    return (u"<!DOCTYPE html><meta charset=\"utf-8\"><title>%1</title>"_s.arg(title) + body).toUtf8();
}

// A button over the whole page: the player's click anywhere presses it.
QString fullPageButton(const QString &onclick)
{
    return u"<button onclick=\"%1\" style=\"position:fixed;left:0;top:0;width:100%;height:100%\">go</button>"_s
        .arg(onclick);
}

// The page dialog shown in `window`, if any.
PageDialog *openDialog(const QWidget *window)
{
    for (PageDialog *dialog : window->findChildren<PageDialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Answers every page dialog that opens in `window`, recording what it showed.
// A dialog waits in an event loop of its own, below which a test's wait is
// suspended: this runs from a timer, inside it.
class DialogWatcher : public QObject
{
public:
    struct Seen
    {
        QString origin;
        QString message;
        QString defaultText;
        bool offeredToStop = false;
    };

    explicit DialogWatcher(QWidget *window)
        : m_window(window)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            PageDialog *dialog = openDialog(m_window);
            if (!dialog)
                return;
            Seen seen;
            seen.origin = dialog->findChild<QLabel *>(u"dialogOrigin"_s)->text();
            seen.message = dialog->findChild<QLabel *>(u"dialogMessage"_s)->text();
            if (auto *text = dialog->findChild<QLineEdit *>(u"dialogText"_s))
                seen.defaultText = text->text();
            auto *stop = dialog->findChild<QCheckBox *>(u"stopDialogsBox"_s);
            seen.offeredToStop = stop != nullptr;
            if (stop && m_stopWhenOffered)
                stop->setChecked(true);
            m_seen.append(seen);
            QTest::mouseClick(dialog->findChild<QPushButton *>(u"dialogOkButton"_s), Qt::LeftButton);
        });
        m_timer.start(50);
    }

    const QList<Seen> &seen() const { return m_seen; }
    // Ticks 禁止此页再显示对话框 wherever a dialog offers it.
    void stopWhenOffered() { m_stopWhenOffered = true; }

private:
    QWidget *m_window;
    bool m_stopWhenOffered = false;
    QTimer m_timer;
    QList<Seen> m_seen;
};

} // namespace

// Pages that try to hold up the client's waits or slip past its checks:
// leave handlers and dialogs during the hand-off, huge dialog texts, link
// scripts held by a hung page, an ad's window loop, frames without an origin
// and an operator's empty error answers.
class TestHostilePages : public QObject, public ClientFixture
{
    Q_OBJECT

private:
    PagePanel *lobbyPanel() const { return launcher()->findChild<PagePanel *>(); }

    // A channel-7 client whose lobby is `lobbyPath`.
    bool openLauncher(const QString &lobbyPath)
    {
        if (!openClient(7))
            return false;
        WebPage *page = lobby();
        launcher()->show();
        page->navigate(m_operator->url(lobbyPath).toString());
        if (!QTest::qWaitFor([&] { return page->url() == m_operator->url(lobbyPath) && !page->isBusy(); },
                             Deadline::PageLoad)) {
            qWarning() << "the row's lobby did not load:" << page->url();
            return false;
        }
        return true;
    }

    // The player's click into the lobby, once it has drawn.
    bool clickLobby()
    {
        lobby()->runJavaScript(u"window.framesDrawn = 0;"
                               " requestAnimationFrame(() => requestAnimationFrame(() => { window.framesDrawn = 2; }));"_s,
                               WebPage::ClientWorld);
        if (!QTest::qWaitFor([&] { return evaluate(lobby(), u"window.framesDrawn"_s).toInt() == 2; },
                             Deadline::PageLoad))
            return false;
        QWidget *input = launcher()->browser()->focusProxy();
        if (!input)
            return false;
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(50, 50));
        return true;
    }

    // A channel-7 client that answers the lobby's dialogs, sent to
    // `lobbyPath`, which may show one as soon as it loads.
    std::unique_ptr<DialogWatcher> openWatchedLauncher(const QString &lobbyPath)
    {
        if (!openClient(7))
            return nullptr;
        launcher()->show();
        auto watcher = std::make_unique<DialogWatcher>(launcher());
        lobby()->navigate(m_operator->url(lobbyPath).toString());
        return watcher;
    }

    // The same, with `body` served as the lobby at `lobbyPath`.
    std::unique_ptr<DialogWatcher> openWatchedLauncher(const QString &lobbyPath, const QString &body)
    {
        m_operator->addPage(lobbyPath, "text/html", html(u"lobby"_s, body));
        return openWatchedLauncher(lobbyPath);
    }

    void pressLink(const char16_t *button)
    {
        auto *link = launcher()->findChild<SkinButton *>(QString::fromUtf16(button));
        QVERIFY(link);
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(10, 10));
    }

    QString forumAddress() const
    {
        return u"http://127.0.0.1:%1/forumdisplay.php?fid=91"_s.arg(m_operator->port());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startOperator());
        m_operator->addPage(u"/game.html"_s, "text/html", html(u"game"_s, u"<p>game</p>"_s));
    }

    void cleanup() { closeWindows(); }

    void cleanupTestCase() { stopOperator(); }

    // Whatever the lobby shows or asks as it is left, the game comes: the
    // launcher's page is the client's to leave, and the player no longer
    // sees it.
    void handOffCompletesWhateverTheLobbyAsks_data()
    {
        QTest::addColumn<QString>("script"); // run on the player's click

        const QString ask = u"location.href = 'client://loadgame|%1/game.html';"_s.arg(origin());
        QTest::newRow("beforeunload asks to stay")
            << u"onbeforeunload = function (e) { e.preventDefault(); e.returnValue = 'stay'; return 'stay'; };"_s
                   + ask;
        QTest::newRow("alert right after asking") << ask + u" alert('bye');"_s;
        QTest::newRow("alert a moment after asking") << ask + u" setTimeout(function () { alert('bye'); }, 0);"_s;
        QTest::newRow("confirm right after asking") << ask + u" confirm('sure?');"_s;
        QTest::newRow("prompt a moment after asking")
            << ask + u" setTimeout(function () { prompt('name?', 'p1'); }, 0);"_s;
        QTest::newRow("alerts without end after asking")
            << ask + u" setInterval(function () { alert('again'); }, 10);"_s;
    }

    void handOffCompletesWhateverTheLobbyAsks()
    {
        QFETCH(QString, script);
        const QString path = u"/asks-on-leaving.html"_s;
        m_operator->addPage(path, "text/html", html(u"lobby"_s, fullPageButton(script.toHtmlEscaped())));
        QVERIFY(openLauncher(path));
        // A dialog that waits holds this test's waits below its own loop:
        // past the deadline it is declined from a timer, and the game's
        // request must have gone out by then.
        bool dialogWaited = false;
        int gameRequestsByDeadline = -1;
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, this, [&] {
            gameRequestsByDeadline = m_operator->requestCount(u"/game.html"_s, "GET");
            dialogWaited = lobby()->dialogs()->isOpen();
            lobby()->dialogs()->dismiss();
        });
        deadline.start(Deadline::PageLoad);
        QVERIFY(clickLobby());

        QTRY_VERIFY2_WITH_TIMEOUT(gameRequestsByDeadline != -1 || gamePage()->title() == u"game"_s,
                                  qPrintable(u"the game page is titled '%1'"_s.arg(gamePage()->title())),
                                  2 * Deadline::PageLoad);
        QVERIFY2(!dialogWaited, "a dialog of the lobby held the hand-off");
        QVERIFY2(gameRequestsByDeadline == -1,
                 qPrintable(u"the game was requested %1 times before the deadline"_s.arg(gameRequestsByDeadline)));
        QCOMPARE(m_operator->requestCount(u"/game.html"_s, "GET"), 1);
        QVERIFY(m_client->game()->isVisible());
        QVERIFY(!launcher()->isVisible());
        QVERIFY(!lobby()->dialogs()->isOpen());
        QVERIFY(!openDialog(launcher()));
    }

    // Once the lobby has asked for the game, a confirm or prompt it still
    // shows is declined unseen: a yes would let it act for the player.
    void dialogsAfterTheHandOffAreDeclined_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("declined"); // the answer the page must get
        QTest::newRow("confirm right after asking: false") << u"confirm('leave the game?')"_s << u"false"_s;
        QTest::newRow("confirm a moment after asking: false") << u"confirm('buy?')"_s << u"false"_s;
        QTest::newRow("prompt a moment after asking: null") << u"prompt('pay how much?', '100')"_s << u"null"_s;
    }

    void dialogsAfterTheHandOffAreDeclined()
    {
        QFETCH(QString, question);
        QFETCH(QString, declined);
        const bool atOnce = QByteArray(QTest::currentDataTag()).contains("right after");
        const QString answer = u"navigator.sendBeacon('/answered?' + String(%1));"_s.arg(question);
        const QString script = u"location.href = 'client://loadgame|%1/game.html'; %2"_s.arg(
            origin(), atOnce ? answer : u"setTimeout(function () { %1 }, 0);"_s.arg(answer));
        const QString path = u"/asks-after-the-hand-off.html"_s;
        m_operator->addPage(path, "text/html", html(u"lobby"_s, fullPageButton(script.toHtmlEscaped())));
        QVERIFY(openLauncher(path));
        // Were a dialog shown, it would hold the test: answered yes from a
        // timer, so that a shown one cannot pass for a declined one.
        QTimer shownAnswer;
        connect(&shownAnswer, &QTimer::timeout, this, [this] {
            if (PageDialog *dialog = openDialog(launcher()))
                QTest::mouseClick(dialog->findChild<QPushButton *>(u"dialogOkButton"_s), Qt::LeftButton);
        });
        shownAnswer.start(50);
        QVERIFY(clickLobby());
        const auto answers = [this] {
            return m_operator->requestCount(u"/answered?false"_s) + m_operator->requestCount(u"/answered?true"_s)
                + m_operator->requestCount(u"/answered?null"_s) + m_operator->requestCount(u"/answered?100"_s);
        };
        QTRY_VERIFY_WITH_TIMEOUT(answers() == 1, 2 * Deadline::PageLoad);
        QVERIFY2(m_operator->requestCount(u"/answered?"_s + declined) == 1,
                 qPrintable(u"during the hand-off the lobby's %1 was not declined"_s.arg(question)));
        QTRY_COMPARE_WITH_TIMEOUT(gamePage()->title(), u"game"_s, 2 * Deadline::PageLoad);
    }

    // Dialogs that come one after another (within 5 s of the last one's
    // end) offer to stop the page's dialogs; the first does not.
    void dialogsInQuickSuccessionOfferToStopThem()
    {
        // The second comes 1.5 s after the first is answered, well inside 5 s.
        const std::unique_ptr<DialogWatcher> watching = openWatchedLauncher(
            u"/alerts-twice.html"_s, u"<script>onload = function () { setTimeout(function () {"
                                     " alert('first'); setTimeout(function () { alert('second');"
                                     " document.title = 'done'; }, 1500); }, 0); };</script>"_s);
        QVERIFY(watching);
        QTRY_COMPARE_WITH_TIMEOUT(lobby()->title(), u"done"_s, 2 * Deadline::PageLoad);
        const QList<DialogWatcher::Seen> seen = watching->seen();
        QCOMPARE(seen.size(), 2);
        QVERIFY2(!seen[0].offeredToStop, "the page's first dialog offered to stop its dialogs");
        QVERIFY2(seen[1].offeredToStop,
                 "a dialog 1.5 s after the last did not offer 禁止此页再显示对话框 (quick succession is 5 s)");
    }

    // 禁止此页再显示对话框 holds until the page is loaded again: the
    // reloaded page's dialogs are shown.
    void stoppedDialogsComeBackWithTheNextLoad()
    {
        const std::unique_ptr<DialogWatcher> watching = openWatchedLauncher(
            u"/alerts-thrice.html"_s,
            u"<script>onload = function () { setTimeout(function () {"
            " alert('first'); alert('second'); alert('third');"
            " sessionStorage.loads = (Number(sessionStorage.loads) || 0) + 1;"
            " document.title = 'done ' + sessionStorage.loads; }, 0); };</script>"_s);
        QVERIFY(watching);
        watching->stopWhenOffered();
        const auto messages = [&] {
            QStringList seen;
            for (const DialogWatcher::Seen &dialog : watching->seen())
                seen.append(dialog.message);
            return seen.join(u", "_s);
        };
        QTRY_COMPARE_WITH_TIMEOUT(lobby()->title(), u"done 1"_s, 2 * Deadline::PageLoad);
        QVERIFY2(messages() == u"first, second"_s,
                 qPrintable(u"before the stop the player saw: "_s + messages()));

        lobby()->reload();
        QTRY_COMPARE_WITH_TIMEOUT(lobby()->title(), u"done 2"_s, 2 * Deadline::PageLoad);
        // The first is shown again, and in quick succession offers the stop
        // again, which the player takes.
        QVERIFY2(messages() == u"first, second, first"_s,
                 qPrintable(u"禁止此页再显示对话框 outlived the page's load: the player saw only "_s + messages()));
    }

    // A lobby left unattended by the hand-off and loaded again by the
    // client is the player's again: its dialogs are shown.
    void lobbyLoadedAgainAfterHandOffShowsItsDialogs()
    {
        const QString handsOver = u"/hands-over.html"_s;
        m_operator->addPage(handsOver, "text/html",
                            html(u"lobby"_s, fullPageButton(u"location.href = 'client://loadgame|%1/game.html';"_s
                                                                .arg(origin()).toHtmlEscaped())));
        const QString alerts = u"/alerts-once-loaded.html"_s;
        m_operator->addPage(alerts, "text/html",
                            html(u"lobby"_s, u"<script>onload = function () { setTimeout(function () {"
                                             " alert('back'); document.title = 'done'; }, 0); };</script>"_s));
        QVERIFY(openLauncher(handsOver));
        QVERIFY(clickLobby());
        QTRY_COMPARE_WITH_TIMEOUT(gamePage()->title(), u"game"_s, 2 * Deadline::PageLoad);
        QVERIFY(!launcher()->isVisible());

        launcher()->show();
        const DialogWatcher watcher(launcher());
        lobbyPanel()->keeper()->load(m_operator->url(alerts).toString());
        QTRY_COMPARE_WITH_TIMEOUT(lobby()->title(), u"done"_s, 2 * Deadline::PageLoad);
        QVERIFY2(watcher.seen().size() == 1,
                 qPrintable(u"the client's own load of the lobby after the hand-off showed %1 dialogs, not its alert"_s
                                .arg(watcher.seen().size())));
        QCOMPARE(watcher.seen().first().message, u"back"_s);
    }

    // A page decides how long its dialog's text is: what reaches the
    // dialog's widgets is bounded, and stays whole characters.
    void dialogTextIsBounded()
    {
        // The cut falls between the halves of a pair: one letter, then pairs.
        const std::unique_ptr<DialogWatcher> watching = openWatchedLauncher(
            u"/long-prompt.html"_s, u"<script>setTimeout(function () {"
                                    " var answer = prompt('a' + '\\uD83D\\uDE00'.repeat(5000), 'x'.repeat(10000000));"
                                    " document.title = 'answered ' + (answer === null ? -1 : answer.length);"
                                    " }, 0);</script>"_s);
        QVERIFY(watching);
        const DialogWatcher &watcher = *watching;
        QTRY_VERIFY2_WITH_TIMEOUT(lobby()->title().startsWith(u"answered"_s),
                                  qPrintable(u"the lobby is titled '%1'"_s.arg(lobby()->title().left(80))),
                                  2 * Deadline::PageLoad);

        QCOMPARE(watcher.seen().size(), 1);
        const DialogWatcher::Seen seen = watcher.seen().first();
        QVERIFY2(seen.message.size() == 2000,
                 qPrintable(u"a dialog's message shows %1 characters, not 2000"_s.arg(seen.message.size())));
        QVERIFY(seen.message.endsWith(u'…'));
        const QString whole = seen.message.chopped(1);
        QVERIFY2(!whole.back().isHighSurrogate(), "the cut split a pair");
        QCOMPARE(QString::fromUtf8(whole.toUtf8()), whole); // valid UTF-16 throughout
        QCOMPARE(whole, u"a"_s + u"\U0001F600"_s.repeated(999));
        QVERIFY2(seen.defaultText.size() == 2000,
                 qPrintable(u"a prompt's text keeps %1 characters, not 2000"_s.arg(seen.defaultText.size())));
        QCOMPARE(seen.defaultText, QString(2000, u'x'));
        // The player sent the text back as offered.
        QCOMPARE(lobby()->title(), u"answered %1"_s.arg(seen.defaultText.size()));
    }

    // A frame without an origin of its own is named as content embedded in
    // the page that holds it, never as the page.
    void dialogOfFrameWithoutOriginNamesItsPage_data()
    {
        QTest::addColumn<QString>("frame");

        const QString alerts = u"<script>alert('from the frame')</script>"_s;
        QTest::newRow("sandboxed frame of another site")
            << u"<iframe sandbox=\"allow-scripts allow-modals\" src=\"%1/alerts.html\"></iframe>"_s.arg(foreignOrigin());
        QTest::newRow("data: frame")
            << u"<iframe src=\"data:text/html,%1\"></iframe>"_s.arg(alerts.toHtmlEscaped());
        QTest::newRow("sandboxed srcdoc frame")
            << u"<iframe sandbox=\"allow-scripts allow-modals\" srcdoc=\"%1\"></iframe>"_s.arg(alerts.toHtmlEscaped());
    }

    void dialogOfFrameWithoutOriginNamesItsPage()
    {
        QFETCH(QString, frame);
        m_operator->addPage(u"/alerts.html"_s, "text/html", html(u"ad"_s, u"<script>alert('from the frame')</script>"_s));
        // The page's own alert comes after the frame's: the marker.
        const std::unique_ptr<DialogWatcher> watching = openWatchedLauncher(
            u"/holds-frame.html"_s, frame + u"<script>onload = function () { setTimeout(function () {"
                                            " alert('from the page'); document.title = 'done'; }, 300); };</script>"_s);
        QVERIFY(watching);
        const DialogWatcher &watcher = *watching;
        QTRY_COMPARE_WITH_TIMEOUT(lobby()->title(), u"done"_s, Deadline::PageLoad);

        QCOMPARE(watcher.seen().size(), 2);
        QCOMPARE(watcher.seen()[0].message, u"from the frame"_s);
        QCOMPARE(watcher.seen()[0].origin, u"%1 中嵌入的内容 显示："_s.arg(origin()));
        QCOMPARE(watcher.seen()[1].origin, u"%1 显示："_s.arg(origin()));
    }

    // Link buttons pressed while the lobby hangs: their scripts are for the
    // hung document, and the reloaded lobby opens none of their windows.
    void linkScriptsOfHungLobbyAreDropped()
    {
        const QString path = u"/hangs-once.html"_s;
        m_operator->addPage(path, "text/html",
                            html(u"lobby"_s, u"<script>if (!sessionStorage.hung) { sessionStorage.hung = 1;"
                                             " onload = function () { setTimeout(function () { for (;;) {} }, 100); }; }"
                                             "</script><p>lobby</p>"_s));
        QVERIFY(openLauncher(path));
        lobbyPanel()->keeper()->setResponsivenessCheck(std::chrono::milliseconds(200), std::chrono::milliseconds(1500));
        auto *notice = launcher()->findChild<QWidget *>(u"stuckNotice"_s);
        QVERIFY(notice);
        QTRY_VERIFY2_WITH_TIMEOUT(notice->isVisible(), qPrintable(widgetSeen(notice)), Deadline::PageLoad);
        for (int press = 0; press < 3; ++press)
            pressLink(u"forumButton");
        QSignalSpy complete(lobby(), &WebPage::documentComplete);
        QTest::mouseClick(notice->findChild<QPushButton *>(u"reloadStuckButton"_s), Qt::LeftButton);
        QTRY_COMPARE_GE_WITH_TIMEOUT(complete.count(), 1, Deadline::PageLoad);
        QCOMPARE(evaluate(lobby(), u"document.title"_s), QVariant(u"lobby"_s)); // it answers

        // The marker: a press now opens its window, after any held one.
        pressLink(u"homeButton");
        const QString home = u"http://127.0.0.1:%1/"_s.arg(m_operator->port());
        QTRY_VERIFY2_WITH_TIMEOUT(requestedAddresses(*m_client->popups()).contains(home),
                                  qPrintable(requestedAddresses(*m_client->popups()).join(u", "_s)),
                                  Deadline::PageLoad);
        QTRY_VERIFY_WITH_TIMEOUT(!lobby()->settings()->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows),
                                 Deadline::PageLoad);
        QCOMPARE(requestedAddresses(*m_client->popups()), QStringList{home});
    }

    // An ad frame that asks for windows without end while the player
    // presses link buttons gets none of them: the link's permission is for
    // the link's window.
    void adWindowLoopGetsNoneOfTheLinksPermission()
    {
        m_operator->addPage(u"/ad-loop.html"_s, "text/html",
                            html(u"ad"_s, u"<script>setInterval(function () {"
                                          " var end = performance.now() + 15;"
                                          " while (performance.now() < end) window.open('%1/ad-window.html');"
                                          " }, 20);</script>"_s.arg(foreignOrigin())));
        const QString path = u"/lobby-with-ad-loop.html"_s;
        m_operator->addPage(path, "text/html",
                            html(u"lobby"_s, u"<iframe src=\"%1/ad-loop.html\"></iframe>"_s.arg(foreignOrigin())));
        QVERIFY(openLauncher(path));
        QTRY_COMPARE_WITH_TIMEOUT(m_operator->requestCount(u"/ad-loop.html"_s, "GET"), 1, Deadline::PageLoad);

        for (int press = 1; press <= 6; ++press) {
            pressLink(u"forumButton");
            // Each press's moment of permission ends before the next.
            QTRY_VERIFY2_WITH_TIMEOUT(requestedAddresses(*m_client->popups()).count(forumAddress()) == press
                                          || requestedAddresses(*m_client->popups()).size() >= PopupWindows::MaxOpen,
                                      qPrintable(u"press %1 saw %2"_s.arg(press).arg(
                                          requestedAddresses(*m_client->popups()).join(u", "_s))),
                                      Deadline::PageLoad);
            QTRY_VERIFY_WITH_TIMEOUT(
                !lobby()->settings()->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows), Deadline::PageLoad);
        }
        QCOMPARE(requestedAddresses(*m_client->popups()), QStringList(6, forumAddress()));
        QCOMPARE(m_operator->requestCount(u"/ad-window.html"_s, "GET"), 0);
    }
};

QUELVARD_WEBTEST_MAIN(TestHostilePages)
#include "tst_hostilepages.moc"
