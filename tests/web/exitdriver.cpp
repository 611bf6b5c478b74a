// The test variant of the client, exactly as main() runs it, taking ways out
// that input cannot reach on the offscreen platform: each line on standard
// input names one, and the driver takes it as the player would (a click on a
// button, a menu item chosen by keyboard, a close from the window manager).
// Each way taken is told on standard error, with what the client shows
// then, so that a test can wait for it instead of guessing how long it takes.
//
//   exitdriver < ways      (ways: see takeWayOut)

#include "app/client.h"
#include "buildsettings.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "controls/skinbutton.h"
#include "deadlines.h"
#include "demooperator.h"
#include "forms/cachecleandialog.h"
#include "forms/downloaditem.h"
#include "forms/gamewindow.h"
#include "forms/launcherwindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSocketNotifier>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

template<typename T>
T *topLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(widget))
            return window;
    }
    return nullptr;
}

void click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Opens `menu` and chooses its item `name` with the arrow keys and Return:
// from Qt 6.8 on, a synthesized press on an open menu of the offscreen
// platform closes the menu instead of choosing.
bool chooseFromMenu(QMenu *menu, QPoint at, const QString &name)
{
    const QList<QAction *> actions = menu->actions();
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [&](const QAction *item) { return item->objectName() == name; });
    if (found == actions.end())
        return false;
    QAction *action = *found;
    menu->popup(at);
    if (!QTest::qWaitForWindowExposed(menu, Deadline::Window))
        return false;
    for (qsizetype step = 0; step < actions.size() && menu->activeAction() != action; ++step)
        QTest::keyClick(menu, Qt::Key_Down);
    if (menu->activeAction() != action)
        return false;
    QTest::keyClick(menu, Qt::Key_Return);
    return true;
}

// The cache-clean dialog as the player meets it: shown, on screen, and
// holding the game window's input. Empty when it is not.
QString shownDialog(GameWindow *game)
{
    QDialog *dialog = game->cacheCleanDialog();
    if (!dialog || !QTest::qWaitForWindowExposed(dialog, Deadline::Window) || !dialog->isModal()
        || QApplication::activeModalWidget() != dialog)
        return {};
    return dialog->windowTitle();
}

// A download of the lobby's without end, started as the player would (the
// lobby's own document, just after a key in its window): true once it is
// running.
bool downloadRunning(LauncherWindow *launcher)
{
    QTest::keyClick(launcher->windowHandle(), Qt::Key_Shift);
    launcher->browser()->webPage()->runScript(
        u"location.href = '%1';"_s.arg(QString::fromLatin1(DemoOperator::EndlessPath)));
    return QTest::qWaitFor([] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            for (const DownloadItem *row : window->findChildren<DownloadItem *>()) {
                if (row->isRunning())
                    return true;
            }
        }
        return false;
    }, Deadline::Download);
}

// Takes `way`; what the client then shows, or nothing when the way cannot be
// taken.
std::optional<QString> takeWayOut(const QString &way)
{
    auto *launcher = topLevel<LauncherWindow>();
    auto *game = topLevel<GameWindow>();
    if (!launcher || !game)
        return std::nullopt;
    const auto taken = [](bool done) { return done ? std::optional<QString>(QString()) : std::nullopt; };
    if (way == u"launcher-close-button"_s) {
        click(launcher->findChild<SkinButton *>(u"closeButton"_s));
        return QString();
    }
    if (way == u"launcher-window-manager"_s)
        return taken(launcher->windowHandle() && launcher->windowHandle()->close());
    if (way == u"game-close-button"_s) {
        click(game->findChild<SkinButton *>(u"closeButton"_s));
        return QString();
    }
    if (way == u"game-menu-quit"_s)
        return taken(chooseFromMenu(game->findChild<QMenu *>(u"mainMenu"_s), game->menuPosition(), u"quitAction"_s));
    if (way == u"tray-menu-quit"_s)
        return taken(chooseFromMenu(game->trayMenu(), game->geometry().center(), u"trayQuitAction"_s));
    if (way == u"game-window-manager"_s)
        return taken(game->windowHandle() && game->windowHandle()->close());
    if (way == u"start-download"_s)
        return downloadRunning(launcher) ? std::optional<QString>(u"a download running"_s) : std::nullopt;
    if (way == u"open-cache-clean-dialog"_s) {
        game->openCacheCleanDialog();
        const QString title = shownDialog(game);
        if (title.isEmpty())
            return std::nullopt;
        return u"dialog '%1' open"_s.arg(title);
    }
    return std::nullopt;
}

void listenForWaysOut()
{
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier] {
        static QByteArray pending;
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            notifier->setEnabled(false);
            return;
        }
        pending.append(buffer, got);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString way = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (const std::optional<QString> shown = takeWayOut(way))
                std::fprintf(stderr, "exitdriver: took '%s'%s\n", qPrintable(way),
                             qPrintable(shown->isEmpty() ? QString() : u", "_s + *shown));
            else
                std::fprintf(stderr, "exitdriver: cannot take the way out '%s'\n", qPrintable(way));
        }
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(listenForWaysOut)

int main(int argc, char **argv)
{
    return runClient(argc, argv, BuildSettings::channel());
}
