/*
 * Brings the client's windows into named states against a local demo operator and examines them
 * through Qt's accessibility tree. open() builds the window for a State; one test walks its whole
 * tree for controls without a role or name, the other finds a button by name, presses it and
 * checks the effect. A third test presses the two painted button classes on a bare widget. The
 * operator, profile and downloads last for the whole run, while the windows belong to one row, so
 * cleanup() must take them down before the next.
 */
#include "browser/clientprofile.h"
#include "browser/pagekeeper.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "controls/controlaccessibility.h"
#include "controls/pictureswapbutton.h"
#include "controls/skinbutton.h"
#include "deadlines.h"
#include "demooperator.h"
#include "forms/cachecleandialog.h"
#include "forms/clientdownloads.h"
#include "forms/downloaditem.h"
#include "forms/downloadshelf.h"
#include "browser/gamepage.h"
#include "forms/gamewindow.h"
#include "browser/lobbypage.h"
#include "forms/launcherwindow.h"
#include "forms/pagedialog.h"
#include "forms/pagepanel.h"
#include "forms/popupbrowserwindow.h"
#include "forms/popupwindows.h"
#include "heldport.h"
#include "operatorfixture.h"
#include "seen.h"
#include "webtest.h"

#include <QAccessible>
#include <QMenu>
#include <QMetaEnum>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {


// A control as a screen reader or an automation tool meets it.
struct Control
{
    // Together with the name this is the whole identity of a control in these tests; where it sits
    // in the tree is not compared.
    QAccessible::Role role = QAccessible::NoRole;
    QString name;

    // Lets QList::contains() look for an expected control: role and name must both match exactly.
    friend bool operator==(const Control &, const Control &) = default;
};
using Controls = QList<Control>;

QString roleName(QAccessible::Role role)
{
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

QString describe(const Control &control)
{
    return u"%1 \"%2\""_s.arg(roleName(control.role), control.name);
}

QString describe(const Controls &controls)
{
    QStringList texts;
    for (const Control &control : controls)
        texts.append(describe(control));
    return texts.join(u", "_s);
}

// Pictures of background only: the title bar's colours stretched behind the
// page's title. A screen reader passes over an unnamed picture.
const QStringList Decorations{u"titleStrip"_s};

// What a walk over a window's accessible tree found: each fault, and the
// controls on view.
struct Walk
{
    // One line per fault, led by the path of the node, so that a failure says where in the window
    // to look.
    QStringList faults;
    // In tree order, including nodes without a name; a node below a hidden one is left out.
    Controls shown;
};

// Decides whether an empty name is a fault. The exceptions come first, then anything that can take
// focus or offers an action, and last the roles that need a name even when they do neither.
bool needsName(QAccessibleInterface *node)
{
    const QAccessible::Role role = node->role();
    // A text's name is the text itself; an empty one shows nothing either.
    if (role == QAccessible::StaticText)
        return false;
    // Excused by object name, so a new background picture has to be added to Decorations or be
    // given a name.
    if (role == QAccessible::Graphic && node->object() && Decorations.contains(node->object()->objectName()))
        return false;
    if (node->state().focusable)
        return true;
    if (QAccessibleActionInterface *actions = node->actionInterface(); actions && !actions->actionNames().isEmpty())
        return true;
    // What gets here can neither take focus nor be acted on. Containers and other roles not listed
    // may stay unnamed, because their children are checked one by one.
    switch (role) {
    case QAccessible::Window:
    case QAccessible::Dialog:
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::ProgressBar:
    case QAccessible::Graphic:
        return true;
    default:
        return false;
    }
}

// Hidden controls are checked too: each shows in some other state.
void walk(QAccessibleInterface *node, const QString &parentPath, bool parentShown, Walk &result)
{
    // Null for accessible nodes that have no QObject behind them, so every use below has to allow
    // for that.
    QObject *object = node->object();
    // A step of the path is the object name, else the class name, else a question mark: a
    // GameWindow without an object name would start the path as /GameWindow.
    const QString path = parentPath + u'/'
        + (object && !object->objectName().isEmpty() ? object->objectName()
                                                      : QString::fromLatin1(object ? object->metaObject()->className() : "?"));
    // Being hidden is inherited on the way down: a child that does not call itself invisible is
    // still off view when an ancestor is.
    const bool shown = parentShown && !node->state().invisible;
    const QAccessible::Role role = node->role();
    // Trimmed, so a name made of spaces only counts as no name.
    const QString name = node->text(QAccessible::Name).trimmed();
    const QString where = shown ? path : path + u" (hidden)"_s;

    if (role == QAccessible::NoRole)
        result.faults.append(where + u": no role"_s);
    // A widget that paints something of its own and says not what it is. A
    // web view is the engine's: the page under it appears once an assistive
    // technology asks for it (Qt 6.8 builds it only then).
    if (role == QAccessible::Client && node->childCount() == 0 && !qobject_cast<QWebEngineView *>(object))
        result.faults.append(where + u": a bare client area, no role of its own"_s);
    if (name.isEmpty() && needsName(node))
        result.faults.append(where + u": "_s + roleName(role) + u" without a name"_s);
    // Recorded before the return for web views below, so that the view itself can be expected by
    // name, as the lobby and the game page are.
    if (shown)
        result.shown.append({role, name});

    // Below a view is the page's own tree, which the engine makes.
    if (qobject_cast<QWebEngineView *>(object))
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface *child = node->child(i))
            walk(child, path, shown, result);
    }
}

// The window starts as shown with an empty path, so its own invisible state alone decides whether
// it counts as on view.
Walk walkWindow(QWidget *window)
{
    Walk result;
    walk(QAccessible::queryAccessibleInterface(window), QString(), true, result);
    return result;
}

// Gathers the nodes that `take` accepts, parents before children, and stops at a web view as
// walk() does. The pointers belong to Qt and must not be used after their widgets are gone.
void collect(QAccessibleInterface *node, const std::function<bool(QAccessibleInterface *)> &take,
             QList<QAccessibleInterface *> &found)
{
    if (take(node))
        found.append(node);
    if (qobject_cast<QWebEngineView *>(node->object()))
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface *child = node->child(i))
            collect(child, take, found);
    }
}

// As automation finds a control: by role and name, shown or not.
QAccessibleInterface *findControl(QWidget *window, QAccessible::Role role, const QString &name)
{
    // The name must match exactly here, without the trimming walk() does. When several nodes
    // match, the first in tree order wins; value(0) yields null when there is none.
    QList<QAccessibleInterface *> found;
    collect(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface *node) {
        return node->role() == role && node->text(QAccessible::Name) == name;
    }, found);
    return found.value(0);
}

// The names of the title bar's buttons on view, left to right.
QStringList shownTitleButtons(GameWindow *game)
{
    QList<QAccessibleInterface *> bars;
    collect(QAccessible::queryAccessibleInterface(game),
            [](QAccessibleInterface *node) { return node->role() == QAccessible::TitleBar; }, bars);
    // A wrong number of title bars comes back as text in the list, so the caller's comparison
    // fails and prints the reason.
    if (bars.size() != 1)
        return {u"%1 title bars"_s.arg(bars.size())};
    QList<QAccessibleInterface *> buttons;
    collect(bars.first(), [](QAccessibleInterface *node) {
        return node->role() == QAccessible::Button && !node->state().invisible;
    }, buttons);
    // Sorted by position on screen, since the order of children in the tree need not be the order
    // the player sees.
    std::sort(buttons.begin(), buttons.end(),
              [](QAccessibleInterface *a, QAccessibleInterface *b) { return a->rect().x() < b->rect().x(); });
    QStringList names;
    for (QAccessibleInterface *button : buttons)
        names.append(button->text(QAccessible::Name));
    return names;
}

} // namespace

// The client's windows as assistive technology meets them, through Qt's
// accessibility interfaces, with the client's interfaces installed as at
// start-up.
class TestAccessibility : public QObject, public OperatorFixture
{
    Q_OBJECT

public:
    // What the player is in front of.
    enum class State {
        LauncherTestBuild,
        LauncherLobby,
        LauncherLobbyUnreachable,
        Game,
        GameMaximized,
        GameStuckPage,
        GamePagePrompt,
        CacheCleanDialog,
        DownloadWindow,
    };
    // Gives the values names that the meta-object system knows, so a failed comparison can print
    // them.
    Q_ENUM(State)

    // What a press does.
    enum class Effect { Maximizes, Restores, Nothing, Minimizes, OpensMenu, RequestsExit, OpensWindow };
    Q_ENUM(Effect)

private:
    // Made once in initTestCase() and shared by the rows, unlike the windows below; cleanup()
    // therefore has to empty its list of downloads after each row.
    std::unique_ptr<ClientDownloads> m_downloads;
    std::unique_ptr<QTemporaryDir> m_downloadFolder;
    std::unique_ptr<LauncherWindow> m_launcher;
    std::unique_ptr<GameWindow> m_game;
    // A port where nothing answers.
    std::unique_ptr<HeldPort> m_refusing;
    // Counts requests from the launcher and the game window alike. cleanup() sets it back to 0,
    // which the comparison with exactly 1 relies on.
    int m_exitRequests = 0;

    // Shows a launcher for the given channel whose hosts all point at `port` on this machine. Null
    // means it did not get on screen in time; the member keeps the window either way, until
    // cleanup().
    LauncherWindow *openLauncher(int channelId, quint16 port)
    {
        m_launcher = std::make_unique<LauncherWindow>(std::make_unique<LobbyPage>(ChannelConfig{channelId, demoHosts(port)}, *m_profile));
        // Watched before the window shows, so that no window opened from its page is missed.
        m_popups->watch(m_launcher->browser()->webPage());
        connect(m_launcher.get(), &LauncherWindow::exitRequested, this, [this] { ++m_exitRequests; });
        m_launcher->show();
        return QTest::qWaitForWindowExposed(m_launcher.get(), Deadline::Window) ? m_launcher.get() : nullptr;
    }

    GameWindow *openGame()
    {
        m_game = std::make_unique<GameWindow>(std::make_unique<GamePage>(*m_profile));
        // A fixed work area, set before the window shows, keeps its geometry independent of the
        // screen the tests run on.
        m_game->setWorkAreaProvider([] { return QRect(0, 0, 1000, 780); });
        connect(m_game.get(), &GameWindow::exitRequested, this, [this] { ++m_exitRequests; });
        m_game->show();
        return QTest::qWaitForWindowExposed(m_game.get(), Deadline::Window) ? m_game.get() : nullptr;
    }

    // Dereferences m_game, so it may be called only while a game window exists.
    PagePanel *gamePanel() const { return m_game->findChild<PagePanel *>(u"browserPanel"_s); }

    // Brings the client into `state`; returns the window that shows it.
    QWidget *open(State state)
    {
        switch (state) {
        case State::LauncherTestBuild:
            return openLauncher(TestChannelId, m_operator->port());
        case State::LauncherLobby: {
            LauncherWindow *launcher = openLauncher(7, m_operator->port());
            // The window is exposed before its page has loaded; the row needs the lobby itself, so
            // it waits for the view to show.
            if (!launcher || !QTest::qWaitFor([&] { return launcher->browser()->isVisible(); }, Deadline::PageLoad))
                return nullptr;
            return launcher;
        }
        case State::LauncherLobbyUnreachable: {
            // Held until the row ends: the launcher tries again by itself.
            m_refusing = std::make_unique<HeldPort>();
            if (m_refusing->port() == 0)
                return nullptr;
            // Same channel as the reachable lobby; only the port differs, so it is the failed
            // connection that brings up the error view.
            LauncherWindow *launcher = openLauncher(7, m_refusing->port());
            if (!launcher || !QTest::qWaitFor([&] { return launcher->findChild<QWidget *>(u"errorView"_s)->isVisible(); },
                                              Deadline::PageLoad))
                return nullptr;
            return launcher;
        }
        case State::Game:
            return openGame();
        case State::GameMaximized:
            if (!openGame())
                return nullptr;
            // Switched only after the window is on screen in its restored mode, which is the way a
            // player gets there.
            m_game->setWindowMode(GameWindow::WindowMode::Maximize);
            return m_game.get();
        case State::GameStuckPage: {
            if (!openGame())
                return nullptr;
            // Set before the page loads, so the watch on the page already runs with these times
            // when the script below blocks it.
            gamePanel()->keeper()->setResponsivenessCheck(std::chrono::milliseconds(200), std::chrono::milliseconds(1500));
            m_game->gamePage().loadGame(m_operator->url(u"/hangs.html"_s).toString());
            if (!QTest::qWaitFor([&] { return m_game->browser()->isVisible(); }, Deadline::PageLoad))
                return nullptr;
            // The endless loop starts from a timer, so the injected script itself returns first.
            // After that the page answers nothing more, which is what the keeper has to notice.
            m_game->browser()->webPage()->runScript(u"setTimeout(function () { for (;;) {} }, 0);"_s);
            if (!QTest::qWaitFor([&] { return gamePanel()->keeper()->isStuck(); }, Deadline::PageLoad))
                return nullptr;
            return m_game.get();
        }
        case State::GamePagePrompt:
            // Shown by walkIn(), inside the dialog's own wait.
            return openGame();
        case State::CacheCleanDialog:
            if (!openGame())
                return nullptr;
            m_game->openCacheCleanDialog();
            if (!QTest::qWaitForWindowExposed(m_game->cacheCleanDialog(), Deadline::Window))
                return nullptr;
            return m_game->cacheCleanDialog();
        case State::DownloadWindow:
            return openDownloadWindow();
        }
        return nullptr;
    }

    // The download window with a download running, one that could not
    // start and one that waits for the player's answer.
    QWidget *openDownloadWindow()
    {
        LauncherWindow *launcher = openLauncher(TestChannelId, m_operator->port());
        if (!launcher)
            return nullptr;
        WebPage *page = launcher->browser()->webPage();
        // Created before navigate(), so that a quick load cannot finish unheard. The download
        // needs a loaded document to start from.
        QSignalSpy complete(page, &WebPage::documentComplete);
        page->navigate(m_operator->url(u"/page.html"_s).toString());
        if (!complete.wait(Deadline::PageLoad))
            return nullptr;
        // As a player's key press would start it.
        QTest::keyClick(launcher->windowHandle(), Qt::Key_Shift);
        // Also in place before the script runs. Waiting for started() puts the running download
        // into the list ahead of the two rows added by hand.
        QSignalSpy started(m_downloads.get(), &ClientDownloads::started);
        page->runScript(u"location.href = '%1';"_s.arg(QString::fromLatin1(DemoOperator::SlowPath)));
        if (!started.wait(Deadline::PageLoad))
            return nullptr;
        DownloadShelf *shelf = m_downloads->window();
        shelf->addFailure(u"failed.bin"_s, u"下载失败：磁盘已满"_s);
        shelf->addQuestion(u"asked.bin"_s);
        // Rows added to a shown window show once it has laid them out.
        const QList<DownloadItem *> rows = shelf->items();
        const bool shown = QTest::qWaitForWindowExposed(shelf, Deadline::Window) && QTest::qWaitFor([&] {
            return std::all_of(rows.cbegin(), rows.cend(), [](DownloadItem *row) { return row->isVisible(); });
        }, Deadline::UiState);
        return shown ? shelf : nullptr;
    }

    // Walks the window of `state`; a page's prompt is walked while it waits.
    std::optional<Walk> walkIn(State state)
    {
        // Null for a state that could not be reached, which the test reports apart from any naming
        // fault.
        QWidget *window = open(state);
        if (!window)
            return std::nullopt;
        if (state != State::GamePagePrompt)
            return walkWindow(window);

        // The prompt waits in an event loop of its own: it is walked, and
        // answered, from a timer inside that loop.
        std::optional<Walk> result;
        // Polls, because ask() below does not return until the prompt is answered. The slot
        // captures locals by reference; that holds because the timer is a local too and ends with
        // this call.
        QTimer player;
        connect(&player, &QTimer::timeout, this, [&] {
            // Until the dialog is visible the slot just returns, and the next tick tries again.
            auto *dialog = m_game->findChild<PageDialog *>();
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped first, so that a further tick cannot walk or answer a second time.
            player.stop();
            // The whole game window is walked rather than the dialog alone, as the prompt is a
            // child inside it.
            result = walkWindow(m_game.get());
            // Ends the wait in ask(). The walk has to come before it, while the prompt is still on
            // view.
            dialog->findChild<QPushButton *>(u"dialogCancelButton"_s)->click();
        });
        player.start(50);
        PageDialog::Question question;
        question.kind = PageDialog::Kind::Prompt;
        question.origin = QUrl(m_operator->origin());
        question.message = u"请输入角色名"_s;
        // The row for this state expects the check box that stops further dialogs, so the offer
        // has to be made.
        question.offerToStop = true;
        PageDialog::ask(m_game->browser(), question);
        // Still empty if ask() came back without the timer having seen the dialog, and the test
        // then fails as a state not reached.
        return result;
    }

private slots:
    void initTestCase()
    {
        // Comes before any window exists: Qt keeps the interface it first made for an object, so a
        // control queried earlier would go on with the stock one.
        installControlAccessibility();
        QVERIFY(startOperator());
        m_operator->addPage(u"/page.html"_s, "text/html", "<!DOCTYPE html><title>Operator page</title><p>patches</p>");
        m_operator->addPage(u"/hangs.html"_s, "text/html", "<!DOCTYPE html><title>hangs</title><p>game</p>");
        openPopupWindows();
        // Needs the profile, so it follows startOperator().
        m_downloads = std::make_unique<ClientDownloads>(m_profile->profile());
        m_downloadFolder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_downloadFolder->isValid());
        // Files from the download rows land in a temporary folder, which is removed together with
        // its QTemporaryDir.
        m_profile->profile()->setDownloadPath(m_downloadFolder->path());
    }

    void cleanup()
    {
        // A renderer stuck in a script is ended, not left to the profile.
        if (m_game && gamePanel()->keeper()->isStuck())
            gamePanel()->keeper()->reload();
        // Every row is cancelled, seen to have stopped and only then removed through its own
        // button, so that the next row starts with an empty list.
        for (DownloadItem *item : m_downloads->window()->items()) {
            item->cancel();
            QTRY_VERIFY2_WITH_TIMEOUT(!item->isRunning(),
                                      qPrintable(u"still running: "_s + item->statusText()), Deadline::Download);
            item->findChild<QPushButton *>(u"removeButton"_s)->click();
        }
        // The download window is only hidden, since it belongs to m_downloads and serves later
        // rows. The port is let go after the launcher, which would otherwise go on trying a port
        // that someone else may have taken.
        m_downloads->window()->hide();
        m_game.reset();
        m_launcher.reset();
        m_refusing.reset();
        closeWindows();
        m_exitRequests = 0;
    }

    void cleanupTestCase()
    {
        // Built on the profile's QWebEngineProfile, so it goes before the operator and what
        // belongs to it are shut down.
        m_downloads.reset();
        stopOperator();
    }

    // Every control of each window has a role that says what it is and, where
    // the player can act on it or it shows a picture, a name in the client's
    // language; the named ones listed are on view.
    void everyControlIsNamed_data()
    {
        QTest::addColumn<State>("state");
        // Only what must be on view. Further controls do no harm here, though the walk still
        // checks their roles and names.
        QTest::addColumn<Controls>("expected");

        const auto button = QAccessible::Button;
        QTest::newRow("launcher of the test build")
            << State::LauncherTestBuild
            << Controls{{QAccessible::Window, u"Quelvard1.0"_s}, {button, u"关闭"_s}, {button, u"游戏官网"_s},
                        {button, u"快速充值"_s}, {button, u"客服中心"_s}, {button, u"火爆论坛"_s},
                        {QAccessible::EditableText, u"测试地址"_s}, {button, u"测试走起"_s}};
        QTest::newRow("launcher with its lobby")
            << State::LauncherLobby
            << Controls{{QAccessible::Window, u"Quelvard1.0"_s}, {button, u"关闭"_s}, {button, u"火爆论坛"_s},
                        {QAccessible::Client, u"游戏大厅"_s}};
        QTest::newRow("launcher whose lobby cannot be reached")
            << State::LauncherLobbyUnreachable << Controls{{button, u"关闭"_s}, {button, u"重试"_s}};
        QTest::newRow("game window")
            << State::Game
            << Controls{{QAccessible::Window, u"Quelvard-V2.0"_s}, {QAccessible::Graphic, u"Quelvard - Demo"_s},
                        {button, u"菜单"_s}, {button, u"最小化"_s}, {button, u"最大化"_s}, {button, u"关闭"_s}};
        // Naming the restore button is enough to show the mode; the rest of the title bar is
        // compared in pressByName().
        QTest::newRow("game window, maximized") << State::GameMaximized << Controls{{button, u"还原"_s}};
        QTest::newRow("game window, its page stuck")
            << State::GameStuckPage
            << Controls{{QAccessible::Client, u"游戏页面"_s}, {QAccessible::Border, u"页面没有响应"_s},
                        {button, u"重新加载"_s}};
        QTest::newRow("game window, its page's prompt")
            << State::GamePagePrompt
            << Controls{{QAccessible::Border, u"网页对话框"_s}, {QAccessible::EditableText, u"输入"_s},
                        {QAccessible::CheckBox, u"禁止此页再显示对话框"_s}, {button, u"确定"_s}, {button, u"取消"_s}};
        QTest::newRow("cache-clean dialog")
            << State::CacheCleanDialog
            << Controls{{QAccessible::Dialog, u"清理缓存"_s}, {QAccessible::CheckBox, u"清理Flash缓存"_s},
                        {QAccessible::CheckBox, u"清理浏览器缓存"_s},
                        {QAccessible::EditableText, u"若继续，在输入框中输入\"YES\":"_s},
                        {button, u"清理缓存"_s}, {QAccessible::List, u"清理结果"_s}};
        // One row of each kind, told apart by the buttons: the running one can be cancelled, the
        // failed one removed, the asking one allowed or refused.
        QTest::newRow("download window")
            << State::DownloadWindow
            << Controls{{QAccessible::Window, u"下载"_s}, {QAccessible::Border, u"quelvard-installer-slow.bin"_s},
                        {QAccessible::ProgressBar, u"下载进度"_s}, {button, u"取消"_s}, {button, u"打开文件夹"_s},
                        {QAccessible::Border, u"failed.bin"_s}, {button, u"移除"_s},
                        {QAccessible::Border, u"asked.bin"_s}, {button, u"允许"_s}, {button, u"拒绝"_s}};
    }

    void everyControlIsNamed()
    {
        QFETCH(State, state);
        QFETCH(Controls, expected);

        const std::optional<Walk> walked = walkIn(state);
        QVERIFY2(walked, "the window did not reach that state");
        // Faults come first and cover hidden controls too, whereas the expected list is compared
        // only with those on view.
        QVERIFY2(walked->faults.isEmpty(), qPrintable(walked->faults.join(u"\n"_s)));
        Controls missing;
        // Collects everything missing before failing, so that one run shows the whole difference.
        for (const Control &control : std::as_const(expected)) {
            if (!walked->shown.contains(control))
                missing.append(control);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(u"not on view: %1\non view: %2"_s.arg(describe(missing),
                                                                                      describe(walked->shown))));
    }

    // Automation finds a button by its name and presses it; the press does
    // what a click does, and a hidden button cannot be pressed.
    void pressByName_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Effect>("effect");
        QTest::addColumn<QString>("address"); // of the window it opens

        QTest::newRow("game: 最大化 maximizes, 还原 takes its place")
            << State::Game << u"最大化"_s << Effect::Maximizes << QString();
        QTest::newRow("game maximized: 还原 restores, 最大化 takes its place")
            << State::GameMaximized << u"还原"_s << Effect::Restores << QString();
        // Reaches a hidden button on purpose: findControl() does not look at visibility, so the
        // refusal has to come from the press itself.
        QTest::newRow("game: 还原 is hidden and does nothing")
            << State::Game << u"还原"_s << Effect::Nothing << QString();
        QTest::newRow("game: 最小化") << State::Game << u"最小化"_s << Effect::Minimizes << QString();
        QTest::newRow("game: 菜单") << State::Game << u"菜单"_s << Effect::OpensMenu << QString();
        QTest::newRow("game: 关闭") << State::Game << u"关闭"_s << Effect::RequestsExit << QString();
        QTest::newRow("launcher: 关闭") << State::LauncherLobby << u"关闭"_s << Effect::RequestsExit << QString();
        // The operator's port is known only at run time. Data functions run after initTestCase(),
        // so it is already listening here.
        const QString host = u"http://127.0.0.1:%1"_s.arg(m_operator->port());
        QTest::newRow("launcher: 游戏官网")
            << State::LauncherLobby << u"游戏官网"_s << Effect::OpensWindow << host + u"/"_s;
        QTest::newRow("launcher: 快速充值")
            << State::LauncherLobby << u"快速充值"_s << Effect::OpensWindow << host + u"/?game_id=15"_s;
        QTest::newRow("launcher: 客服中心")
            << State::LauncherLobby << u"客服中心"_s << Effect::OpensWindow << host + u"/kefu.html"_s;
        QTest::newRow("launcher: 火爆论坛")
            << State::LauncherLobby << u"火爆论坛"_s << Effect::OpensWindow << host + u"/forumdisplay.php?fid=91"_s;
    }

    void pressByName()
    {
        QFETCH(State, state);
        QFETCH(QString, name);
        QFETCH(Effect, effect);
        QFETCH(QString, address);

        QWidget *window = open(state);
        QVERIFY(window);
        QAccessibleInterface *button = findControl(window, QAccessible::Button, name);
        QVERIFY2(button, "no button of that name");
        QAccessibleActionInterface *actions = button->actionInterface();
        QVERIFY(actions);
        // Exactly one action: a second one, such as taking focus, would be offered to the player's
        // tools as well.
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        // Taken before the press; only the case where nothing may happen compares it.
        const QRect before = window->geometry();
        actions->doAction(QAccessibleActionInterface::pressAction());

        switch (effect) {
        case Effect::Maximizes:
            // Checked without waiting, as are the next two cases: the mode and the title bar have
            // to be right when doAction() returns. The later cases go through the window system, a
            // menu or a page and are polled.
            QVERIFY(m_game->isMaximizedMode());
            QCOMPARE(shownTitleButtons(m_game.get()), (QStringList{u"菜单"_s, u"最小化"_s, u"还原"_s, u"关闭"_s}));
            break;
        case Effect::Restores:
            QVERIFY(!m_game->isMaximizedMode());
            QCOMPARE(shownTitleButtons(m_game.get()), (QStringList{u"菜单"_s, u"最小化"_s, u"最大化"_s, u"关闭"_s}));
            break;
        case Effect::Nothing:
            QVERIFY(!m_game->isMaximizedMode());
            QCOMPARE(m_game->geometry(), before);
            QCOMPARE(shownTitleButtons(m_game.get()), (QStringList{u"菜单"_s, u"最小化"_s, u"最大化"_s, u"关闭"_s}));
            break;
        case Effect::Minimizes:
            QTRY_VERIFY2_WITH_TIMEOUT(m_game->isMinimized(), qPrintable(widgetSeen(m_game.get())), Deadline::Window);
            break;
        case Effect::OpensMenu:
            QTRY_VERIFY2_WITH_TIMEOUT(m_game->findChild<QMenu *>(u"mainMenu"_s)->isVisible(),
                                      qPrintable(widgetSeen(m_game->findChild<QMenu *>(u"mainMenu"_s))), Deadline::UiState);
            // Closed here, so that no popup is left open when cleanup() destroys the game window.
            m_game->findChild<QMenu *>(u"mainMenu"_s)->close();
            break;
        case Effect::RequestsExit:
            QTRY_COMPARE_WITH_TIMEOUT(m_exitRequests, 1, Deadline::UiState);
            break;
        case Effect::OpensWindow:
            // Compared as a whole list: a second window, or an address that differs in its query,
            // fails the row.
            QTRY_COMPARE_WITH_TIMEOUT(requestedAddresses(*m_popups), QStringList{address}, Deadline::PageLoad);
            break;
        }
    }

    // Both painted buttons are buttons with a press, which clicks them
    // while they show and are enabled, as a mouse click would.
    void paintedButtonPress_data()
    {
        // Picks the class under test; both must give the same counts for the same state.
        QTest::addColumn<bool>("swapButton");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");

        QTest::newRow("skin button") << false << true << true << 1;
        QTest::newRow("skin button, hidden") << false << false << true << 0;
        QTest::newRow("skin button, disabled") << false << true << false << 0;
        QTest::newRow("picture-swap button") << true << true << true << 1;
        QTest::newRow("picture-swap button, hidden") << true << false << true << 0;
        QTest::newRow("picture-swap button, disabled") << true << true << false << 0;
    }

    void paintedButtonPress()
    {
        QFETCH(bool, swapButton);
        QFETCH(bool, shown);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);

        // Declared before the spy and parent of the button, so at the end the spy goes first and
        // the button is deleted with its host.
        QWidget host;
        host.resize(200, 200);
        QWidget *button = nullptr;
        // Held by pointer because the signal to watch depends on the class made below.
        std::unique_ptr<QSignalSpy> spy;
        if (swapButton) {
            auto *swap = new PictureSwapButton(&host);
            spy = std::make_unique<QSignalSpy>(swap, &PictureSwapButton::clicked);
            button = swap;
        } else {
            auto *skin = new SkinButton(&host);
            spy = std::make_unique<QSignalSpy>(skin, &SkinButton::clicked);
            button = skin;
        }
        button->setAccessibleName(u"确定"_s);
        // Set before the host shows: a child hidden explicitly stays hidden when its parent
        // appears, while the others show with it.
        button->setVisible(shown);
        button->setEnabled(enabled);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host, Deadline::Window));

        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(control->role(), QAccessible::Button);
        QCOMPARE(control->text(QAccessible::Name), u"确定"_s);
        // The state must tell the truth as well, since a screen reader learns only from it that
        // the button cannot be used.
        QCOMPARE(control->state().invisible, !shown);
        QCOMPARE(control->state().disabled, !enabled);
        // The interface is there even for a hidden or disabled button, so a tool may still ask for
        // the press; the button has to ignore it.
        QVERIFY(control->actionInterface());
        control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Read straight after the press, without running the event loop, so the click has to
        // happen inside doAction(). For a hidden or disabled button the count stays 0.
        QCOMPARE(spy->count(), clicks);
    }
};

QUELVARD_WEBTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
