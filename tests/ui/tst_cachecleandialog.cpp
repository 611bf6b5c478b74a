/*
 * Drives the cache cleaning dialog through its real widgets, with the clearing replaced by a fake
 * that stores the callbacks instead of running them. A test opens the dialog through the menu
 * action, types the confirmation, presses the button and then calls the stored callbacks itself,
 * so it decides the order and the outcome of the answers. Each test gets a fresh game window,
 * which brings its own dialog, while one browser profile serves the whole run. The profile has to
 * outlive the windows, whose pages are built on it.
 */
#include "app/clientsession.h"
#include "browser/cacheclearer.h"
#include "browser/clientprofile.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "deadlines.h"
#include "forms/cachecleandialog.h"
#include "browser/gamepage.h"
#include "forms/gamewindow.h"
#include "webtest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The clears, answered when and how the test says.
class FakeClearer : public CacheClearer
{
public:
    // Callbacks received so far, oldest first, one list per kind of clear. They live outside the
    // clearer because that object is moved into the dialog, and the test still has to reach them
    // afterwards.
    struct Calls
    {
        QList<Done> http;
        QList<Done> game;
    };

    explicit FakeClearer(std::shared_ptr<Calls> calls)
        : m_calls(std::move(calls))
    {
    }

    // Neither clear does more than queue its callback, so a run stays pending until the test calls
    // it or the dialog's timeout passes.
    void clearHttpCache(Done done) override { m_calls->http.append(std::move(done)); }
    void clearGameStorage(Done done) override { m_calls->game.append(std::move(done)); }

private:
    // Shared with the fixture's m_calls, so the lists stay valid whichever of the dialog and the
    // test lets go first.
    std::shared_ptr<Calls> m_calls;
};

// What the test does with a stored callback: calls it with true, calls it with false, or leaves it
// uncalled so that the timeout has to end the run.
enum class Answer { Cleared, Failed, Never };

// The result lines, a success and a failure text for each cache. They are compared exactly, down
// to the full-width exclamation mark.
const auto Browser = u"浏览器缓存清理成功！"_s;
const auto BrowserFailed = u"浏览器缓存清理失败！"_s;
const auto Flash = u"Flash缓存清理成功！"_s;
const auto FlashFailed = u"Flash缓存清理失败！"_s;

} // namespace

// Qt Test calls init before and cleanup after each test function and each data row, so no row sees
// the window, the typed text or the callbacks of another.
class TestCacheCleanDialog : public QObject
{
    Q_OBJECT

private:
    // Declared before m_game and so destroyed after it, should the cleanup slots not have run:
    // members go in reverse order.
    std::unique_ptr<ClientProfile> m_profile;
    std::unique_ptr<GameWindow> m_game;
    // Replaced in init together with the window, so the list sizes count the clears of the current
    // test alone.
    std::shared_ptr<FakeClearer::Calls> m_calls;

    // Looked up on each call because the dialog lives and dies with the game window; m_game must
    // not be empty here.
    CacheCleanDialog *dialog() const { return m_game->cacheCleanDialog(); }

    // Searches below the dialog by type and object name. A name or type that does not match gives
    // null, so the object names in the dialog and in these tests have to change together.
    template<typename T>
    T *child(const char16_t *name) const
    {
        return dialog()->findChild<T *>(QString::fromUtf16(name));
    }
    QLineEdit *confirmEdit() const { return child<QLineEdit>(u"confirmEdit"); }
    QPushButton *cleanButton() const { return child<QPushButton>(u"cleanButton"); }
    QCheckBox *browserCheck() const { return child<QCheckBox>(u"browserCacheCheck"); }
    QCheckBox *flashCheck() const { return child<QCheckBox>(u"flashCacheCheck"); }

    // Copies the texts from top to bottom, so a comparison checks the order of the results as well
    // as their wording.
    QStringList lines() const
    {
        QStringList texts;
        const QListWidget *list = child<QListWidget>(u"resultList");
        for (int row = 0; row < list->count(); ++row)
            texts.append(list->item(row)->text());
        return texts;
    }

    // Reads the cursor of the dialog itself; a shape set on a child widget or as an application
    // override would not show here.
    Qt::CursorShape cursor() const { return dialog()->cursor().shape(); }

    // Types as the player would; what a keyboard cannot type is entered as
    // an input method would.
    static void type(QLineEdit *edit, const QString &text)
    {
        for (const QChar c : text) {
            // Plain ASCII goes in as key events, so it passes through the edit box's key handling.
            // A full-width Ｙ (U+FF39) has no Latin-1 form and toLatin1() would give 0, so it is
            // inserted at the cursor.
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, c.toLatin1());
            else
                edit->insert(c);
        }
    }

    // Goes through the menu action instead of show(), so that what the client does on opening,
    // such as placing the dialog, is tested too. False means the window was not exposed within the
    // deadline.
    bool openDialog()
    {
        m_game->findChild<QAction *>(u"clearCacheAction"_s)->trigger();
        return QTest::qWaitForWindowExposed(dialog(), Deadline::Window);
    }

    // A run with both boxes, typed confirmation, started by the button.
    void pressClean(bool browser, bool flash)
    {
        browserCheck()->setChecked(browser);
        flashCheck()->setChecked(flash);
        // Retyped only when the text is something else, so a repeated press works on what the
        // previous run left in the box.
        if (confirmEdit()->text() != u"YES"_s) {
            confirmEdit()->clear();
            type(confirmEdit(), u"YES"_s);
        }
        // A failed check returns from this helper only; the calling test goes on with its next
        // line, although it already counts as failed.
        QVERIFY(cleanButton()->isEnabled());
        QTest::mouseClick(cleanButton(), Qt::LeftButton);
    }

private slots:
    void initTestCase() { m_profile = std::make_unique<ClientProfile>(); }

    void init()
    {
        m_game = std::make_unique<GameWindow>(std::make_unique<GamePage>(*m_profile));
        installGameKeys(*m_game);
        // Set before show(), because the first placement is worked out from the work area. Four
        // fifths of 1000 x 780 give a window of 800 x 624, whatever the real screen is.
        m_game->setWorkAreaProvider([] { return QRect(0, 0, 1000, 780); });
        m_calls = std::make_shared<FakeClearer::Calls>();
        // The fake goes in before a test can open the dialog, so that the presses end in m_calls
        // and not in a real clear.
        dialog()->setClearer(std::make_unique<FakeClearer>(m_calls));
        m_game->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_game.get(), Deadline::Window));
    }

    void cleanup() { m_game.reset(); }

    // cleanup has already destroyed the last window, so no page is left that uses the profile.
    void cleanupTestCase() { m_profile.reset(); }

    void createdHiddenWithTheGameWindowAndOwnedByIt()
    {
        QVERIFY(dialog());
        QVERIFY(!dialog()->isVisible());
        QCOMPARE(dialog()->parent(), m_game.get());
        QCOMPARE(m_game->findChildren<CacheCleanDialog *>().size(), 1);
        // A QPointer turns null when its object is destroyed, which shows that the window takes
        // the dialog along. The later reset in cleanup then meets an empty pointer and does
        // nothing.
        QPointer<CacheCleanDialog> watched = dialog();
        m_game.reset();
        QVERIFY(watched.isNull());
    }

    void form()
    {
        QVERIFY(openDialog());
        QCOMPARE(dialog()->windowTitle(), u"清理缓存"_s);
        QCOMPARE(dialog()->size(), QSize(330, 337));
        // Equal limits are what keep the user from resizing the dialog.
        QCOMPARE(dialog()->minimumSize(), dialog()->maximumSize());
        const Qt::WindowFlags flags = dialog()->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(dialog()->font().pixelSize(), 16);
        // Kept above the game window, and the game window waits for it.
        QCOMPARE(dialog()->windowHandle()->transientParent(), m_game->windowHandle());
        QCOMPARE(dialog()->windowModality(), Qt::WindowModal);

        // The state before any input: Flash is ticked, the browser is not, and the button is off
        // because the confirmation is still empty.
        QVERIFY(flashCheck()->isChecked());
        QVERIFY(!browserCheck()->isChecked());
        QVERIFY(!cleanButton()->isEnabled());
        QVERIFY(confirmEdit()->text().isEmpty());
        QVERIFY(lines().isEmpty());
        QCOMPARE(flashCheck()->text(), u"清理Flash缓存"_s);
        QCOMPARE(browserCheck()->text(), u"清理浏览器缓存"_s);
        // Each box says what it clears, and that the login stays.
        for (QCheckBox *box : {flashCheck(), browserCheck()}) {
            QVERIFY2(box->toolTip().contains(u"登录信息（Cookie）保留"_s), qPrintable(box->toolTip()));
            QCOMPARE(box->accessibleDescription(), box->toolTip());
        }
        QVERIFY2(flashCheck()->toolTip().contains(u"IndexedDB"_s), qPrintable(flashCheck()->toolTip()));
        QCOMPARE(cleanButton()->text(), u"清理缓存"_s);
        QCOMPARE(child<QLabel>(u"warningLabel")->text(),
                 u"该操作会删除缓存中所有的文件和状态，是否继续清理缓存？"_s);
        QCOMPARE(child<QLabel>(u"confirmLabel")->text(), u"若继续，在输入框中输入\"YES\":"_s);

        // Room for both lines of the warning and the whole prompt in the
        // 16 px CJK fonts here, whose lines are taller and wider.
        QCOMPARE(child<QLabel>(u"warningLabel")->geometry(), QRect(23, 72, 288, 48));
        QCOMPARE(child<QLabel>(u"confirmLabel")->geometry(), QRect(23, 120, 288, 24));
        for (const char16_t *name : {u"warningLabel", u"confirmLabel"}) {
            const QLabel *label = child<QLabel>(name);
            // The height the text takes when laid out at the label's width; more than the label's
            // own height would be cut off.
            const int needed = label->heightForWidth(label->width());
            QVERIFY2(needed <= label->height(),
                     qPrintable(u"%1 needs %2 px, has %3"_s.arg(QString::fromUtf16(name)).arg(needed)
                                        .arg(label->height())));
        }
        // Places as laid out, in tab order (the button takes focus once it
        // is enabled).
        type(confirmEdit(), u"YES"_s);
        // The order of the list is the expected tab order. It starts with the Flash box although
        // that one sits on the right, at x 184 against 23.
        const QList<std::pair<QWidget *, QRect>> places{
            {flashCheck(), QRect(184, 32, 137, 17)},
            {browserCheck(), QRect(23, 32, 145, 17)},
            {confirmEdit(), QRect(24, 160, 161, 27)},
            {cleanButton(), QRect(191, 156, 120, 35)},
            {child<QListWidget>(u"resultList"), QRect(24, 203, 287, 106)},
        };
        // QApplication::focusWidget() names a widget only in the active window, so activation has
        // to come before the focus checks.
        QVERIFY(QTest::qWaitForWindowActive(dialog(), Deadline::Window));
        flashCheck()->setFocus(Qt::TabFocusReason);
        for (qsizetype i = 0; i < places.size(); ++i) {
            QCOMPARE(places[i].first->geometry(), places[i].second);
            QCOMPARE(QApplication::focusWidget(), places[i].first);
            // Sent to the window and not to a widget, so that Qt delivers the key to whichever
            // widget has the focus.
            QTest::keyClick(dialog()->windowHandle(), Qt::Key_Tab);
        }
        // The last Tab comes back to the start, so the widgets listed above are the whole focus
        // chain.
        QCOMPARE(QApplication::focusWidget(), flashCheck());
    }

    void enablingRule_data()
    {
        // Each step is typed after the last; "\b" is a backspace.
        QTest::addColumn<QStringList>("steps");
        // One entry per step, the button's state right after it, so both lists of a row need the
        // same length.
        QTest::addColumn<QList<bool>>("enabled");

        QTest::newRow("YES") << QStringList{u"YES"_s} << QList<bool>{true};
        QTest::newRow("yes") << QStringList{u"yes"_s} << QList<bool>{true};
        QTest::newRow("yEs") << QStringList{u"yEs"_s} << QList<bool>{true};
        QTest::newRow("YES!, then back to YES")
            << QStringList{u"YES"_s, u"!"_s, u"\b"_s} << QList<bool>{true, false, true};
        // These letters look like YES but are other code points: the rule ignores case, not width.
        QTest::newRow("full-width ＹＥＳ") << QStringList{u"ＹＥＳ"_s} << QList<bool>{false};
        // The text is not trimmed before it is compared, so the blank counts.
        QTest::newRow("leading blank") << QStringList{u" yes"_s} << QList<bool>{false};
        QTest::newRow("ye") << QStringList{u"ye"_s} << QList<bool>{false};
        QTest::newRow("YES, then deleted to YE")
            << QStringList{u"YES"_s, u"\b"_s} << QList<bool>{true, false};
    }

    void enablingRule()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<bool>, enabled);

        QVERIFY(openDialog());
        for (qsizetype i = 0; i < steps.size(); ++i) {
            if (steps[i] == u"\b"_s)
                QTest::keyClick(confirmEdit(), Qt::Key_Backspace);
            else
                type(confirmEdit(), steps[i]);
            QVERIFY2(cleanButton()->isEnabled() == enabled[i],
                     qPrintable(u"after step %1, text \"%2\""_s.arg(i + 1).arg(confirmEdit()->text())));
        }
    }

    void run_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::addColumn<bool>("flash");
        // An answer counts only when its box is ticked; without the tick there is no callback to
        // call.
        QTest::addColumn<Answer>("browserAnswer");
        QTest::addColumn<Answer>("flashAnswer");
        // Whether the Flash clear answers before the browser's.
        QTest::addColumn<bool>("flashFirst");
        QTest::addColumn<QStringList>("expected");

        const auto cleared = Answer::Cleared;
        const auto failed = Answer::Failed;
        const auto never = Answer::Never;
        // The button still starts a run with both boxes off. That run has to emit runFinished as
        // well, with the list left empty.
        QTest::newRow("neither box: no line") << false << false << cleared << cleared << false << QStringList{};
        QTest::newRow("the Flash box alone (the default)")
            << false << true << cleared << cleared << false << QStringList{Flash};
        QTest::newRow("the browser box alone") << true << false << cleared << cleared << false << QStringList{Browser};
        QTest::newRow("both, browser answers first")
            << true << true << cleared << cleared << false << QStringList{Browser, Flash};
        QTest::newRow("both, Flash answers first: browser line still first")
            << true << true << cleared << cleared << true << QStringList{Browser, Flash};
        QTest::newRow("browser clear fails")
            << true << true << failed << cleared << false << QStringList{BrowserFailed, Flash};
        QTest::newRow("Flash clear fails, first")
            << true << true << cleared << failed << true << QStringList{Browser, FlashFailed};
        // The timeout turns the missing browser answer into its failure line. The Flash result, in
        // hand long before, still comes second.
        QTest::newRow("browser clear never answers")
            << true << true << never << cleared << true << QStringList{BrowserFailed, Flash};
        QTest::newRow("Flash clear never answers")
            << false << true << cleared << never << false << QStringList{FlashFailed};
        QTest::newRow("neither answers")
            << true << true << never << never << false << QStringList{BrowserFailed, FlashFailed};
    }

    void run()
    {
        QFETCH(bool, browser);
        QFETCH(bool, flash);
        QFETCH(Answer, browserAnswer);
        QFETCH(Answer, flashAnswer);
        QFETCH(bool, flashFirst);
        QFETCH(QStringList, expected);

        // Only a ticked box can hang. Rows with a missing answer get a short timeout, as they have
        // to sit it out; the others get one so long that a slow machine does not turn a pending
        // answer into a failure.
        const bool hangs = (browser && browserAnswer == Answer::Never) || (flash && flashAnswer == Answer::Never);
        dialog()->setClearTimeout(hangs ? 300 : 60000);
        QVERIFY(openDialog());
        // Set up before the press, because a run with nothing to clear may finish within the click
        // itself.
        QSignalSpy finished(dialog(), &CacheCleanDialog::runFinished);
        pressClean(browser, flash);
        // Both requests are out when the click returns, before either is answered: the dialog does
        // not wait for one clear before it asks for the other.
        QCOMPARE(m_calls->http.size(), browser ? 1 : 0);
        QCOMPARE(m_calls->game.size(), flash ? 1 : 0);

        if (browser || flash) {
            // Waiting: the button is off, the cursor busy, nothing reported.
            QVERIFY(!cleanButton()->isEnabled());
            QCOMPARE(cursor(), Qt::BusyCursor);
            QVERIFY(lines().isEmpty());
            // The dialog takes input meanwhile.
            type(confirmEdit(), u"!"_s);
            QTest::keyClick(confirmEdit(), Qt::Key_Backspace);
            QCOMPARE(confirmEdit()->text(), u"YES"_s);
            // The text is YES again, which would enable the button in an idle dialog; here the
            // pending run keeps it off.
            QVERIFY(!cleanButton()->isEnabled());
        }

        // Does nothing for an unticked box, whose list is empty, or for Never. The first callback
        // is the right one because a row presses the button once.
        const auto answer = [](QList<CacheClearer::Done> &calls, Answer how) {
            if (!calls.isEmpty() && how != Answer::Never)
                calls.constFirst()(how == Answer::Cleared);
        };
        if (flashFirst) {
            answer(m_calls->game, flashAnswer);
            // Only with the browser box ticked is an early Flash result held back; without it
            // there is no line to wait for.
            if (browser)
                QCOMPARE(lines(), QStringList{}); // the browser line comes first
            answer(m_calls->http, browserAnswer);
        } else {
            answer(m_calls->http, browserAnswer);
            answer(m_calls->game, flashAnswer);
        }

        // Polled because the rows with a missing answer finish only when the timeout fires.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, Deadline::UiState);
        QCOMPARE(lines(), expected);
        QVERIFY(cleanButton()->isEnabled());
        QCOMPARE(cursor(), Qt::ArrowCursor);

        // An answer that comes after the run ended adds nothing.
        for (const CacheClearer::Done &late : m_calls->http + m_calls->game)
            late(true);
        // For an answered clear the loop made a second call of the same callback, for a timed-out
        // one the first. Either would have added a success line had it still counted.
        QCOMPARE(lines(), expected);
    }

    void aSecondPressAddsTwoMoreLines()
    {
        QVERIFY(openDialog());
        for (int press = 1; press <= 2; ++press) {
            pressClean(true, true);
            // The lists are not emptied between presses, so their size equals the number of
            // presses and constLast() is the callback of the current one.
            QCOMPARE(m_calls->http.size(), press);
            // Flash answers first on both presses, so the browser line coming first is the
            // dialog's doing and not the order of arrival. The next press needs the button on
            // again, so the run has to end within the second callback.
            m_calls->game.constLast()(true);
            m_calls->http.constLast()(true);
        }
        QCOMPARE(lines(), (QStringList{Browser, Flash, Browser, Flash}));
        // Lines 19 px apart, as laid out.
        const auto *list = child<QListWidget>(u"resultList");
        // Measured over three rows, so that an error of one pixel per line shows up as three; the
        // expected distance is 57 px.
        QCOMPARE(list->visualItemRect(list->item(3)).top() - list->visualItemRect(list->item(0)).top(),
                 3 * 19);
    }

    void reopeningKeepsTheContentsAndFollowsTheGameWindow()
    {
        m_game->move(40, 30);
        QVERIFY(openDialog());
        const QRect game = m_game->geometry();
        // The place is taken from the window's top right corner: 360 px left of the right edge and
        // 50 px below the top. The dialog is 330 px wide, which leaves 30 px beside it.
        QCOMPARE(dialog()->pos(), QPoint(game.x() + game.width() - 360, game.y() + 50));

        pressClean(true, false);
        m_calls->http.constFirst()(true);
        // Both boxes and the text now differ from a new dialog's state, so a form that was reset
        // or rebuilt on reopening would be noticed.
        browserCheck()->setChecked(true);
        flashCheck()->setChecked(false);
        type(confirmEdit(), u"!"_s);
        dialog()->close();
        QVERIFY(!dialog()->isVisible());

        m_game->move(120, 90);
        m_game->resize(900, 650);
        QVERIFY(openDialog());
        // Opening places the dialog again by the window's new geometry, here at (660, 140).
        QCOMPARE(dialog()->pos(), QPoint(120 + 900 - 360, 90 + 50));
        QCOMPARE(confirmEdit()->text(), u"YES!"_s);
        QVERIFY(browserCheck()->isChecked());
        QVERIFY(!flashCheck()->isChecked());
        QCOMPARE(lines(), QStringList{Browser});
        // The kept text is YES!, which does not match, so the button has to be off after reopening
        // too.
        QVERIFY(!cleanButton()->isEnabled());
    }

    void hidingTheGameWindowLeavesTheDialogOpen()
    {
        QVERIFY(openDialog());
        // The window owns the dialog and is blocked by it, yet hiding the owner must not take the
        // dialog along.
        m_game->hide();
        QVERIFY(dialog()->isVisible());
    }

    void keysActFromTheDialog()
    {
        // A game page, so that F5 has something to load again and F9 acts.
        WebPage *page = m_game->browser()->webPage();
        // Both spies exist before loadGame, so a signal sent during that call is not missed.
        QSignalSpy loads(page, &QWebEnginePage::loadStarted);
        QSignalSpy complete(page, &WebPage::documentComplete);
        m_game->gamePage().loadGame(u"data:text/html,<title>game</title>"_s);
        const bool completed = complete.wait(Deadline::PageLoad);
        QVERIFY2(completed, qPrintable(u"the game page did not complete in %1 s; %2 loads started, at '%3'"_s
                                               .arg(Deadline::PageLoad / 1000)
                                               .arg(loads.count())
                                               .arg(page->url().toString())));
        QVERIFY(openDialog());
        // Keys sent to the dialog's native window take the way of a real key press while the
        // dialog is in front, shortcuts included.
        QWindow *window = dialog()->windowHandle();
        confirmEdit()->setFocus();

        QTest::keyClick(window, Qt::Key_F9);
        QVERIFY(m_game->isHiddenToTray());
        // Behind the dialog: hidden to the tray, or minimized where there is none.
        QVERIFY(!m_game->isVisible() || m_game->isMinimized());
        QVERIFY(dialog()->isVisible());

        // The same key brings the window back, still sent to the dialog, which has stayed open.
        QTest::keyClick(window, Qt::Key_F9);
        QVERIFY(!m_game->isHiddenToTray());
        QVERIFY(m_game->isVisible());
        QVERIFY(!m_game->isMinimized());
        QVERIFY(dialog()->isVisible());

        // Drops the load counted for opening the page, so that a count of 1 stands for the F5
        // reload alone.
        loads.clear();
        QTest::keyClick(window, Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(loads.count(), 1, Deadline::PageLoad);
        // The keys were the client's, not the edit box's.
        QVERIFY(confirmEdit()->text().isEmpty());
    }
};

// The moc output is included below because the Q_OBJECT class sits in a .cpp file; without it the
// meta-object is missing and the program does not link.
QUELVARD_WEBTEST_MAIN(TestCacheCleanDialog)
#include "tst_cachecleandialog.moc"
