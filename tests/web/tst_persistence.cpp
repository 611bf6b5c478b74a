// The login survives every way out: a cookie set a few seconds before the
// client ends (well inside the engine's own periodic write, about every 30 s,
// so only an orderly end saves it) is sent to the operator by the next run
// with the same data folders.
//
// The client runs as a process: the test build for the termination signals,
// and for the windows' ways out a driver built from the same sources that
// takes them as the player would (no input reaches the offscreen platform).
// Both use the operator on the fixed test port, served here.
//
// The run that checks one way out is the next way's first run: it starts on
// the same data folders with the next way's lobby, and after the check logs
// in afresh. Each run after the first thus checks one way and takes the next;
// a way whose check fails, or that is run alone, leaves a chain and the next
// way starts on folders of its own.

#include "deadlines.h"
#include "demooperator.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int StartTimeout = 60000;
constexpr int ExitTimeout = 30000;
// How long before the way out the cookie is set: an age the engine's own
// write is far from, on purpose, and no wait for anything.
constexpr int CookieAge = 2000;
// For the driver to take a way (a menu to open, a dialog to show).
constexpr int WayTimeout = 30000;

bool sendsLogin(const QByteArray &cookieHeader, const QByteArray &login)
{
    const QList<QByteArray> cookies = cookieHeader.split(';');
    for (const QByteArray &cookie : cookies) {
        if (cookie.trimmed() == login)
            return true;
    }
    return false;
}

enum class Stage { Lobby, Game };

struct WayOut
{
    const char *name;
    Stage stage;
    // A line for the driver to act on; without one the client's test build
    // runs and only the signal ends it.
    const char *way;
    // What the driver reports the client shows once it has taken the way;
    // the signal waits for it.
    const char *shows;
    // Sent after the driver's way, 0 for none.
    int signal;
    // The signal goes to the client's whole process group (the engine's
    // helpers too), as from a terminal or the session; else to the client
    // alone.
    bool toGroup;
    bool kept;
};

const WayOut WaysOut[] = {
    {"launcher close button", Stage::Lobby, "launcher-close-button", nullptr, 0, false, true},
    {"launcher closed by the window manager", Stage::Lobby, "launcher-window-manager", nullptr, 0, false, true},
    {"SIGTERM in the lobby", Stage::Lobby, nullptr, nullptr, SIGTERM, true, true},
    {"game close button", Stage::Game, "game-close-button", nullptr, 0, false, true},
    {"main menu 退出", Stage::Game, "game-menu-quit", nullptr, 0, false, true},
    {"tray menu 退出", Stage::Game, "tray-menu-quit", nullptr, 0, false, true},
    {"game closed by the window manager", Stage::Game, "game-window-manager", nullptr, 0, false, true},
    {"SIGTERM (logout, shutdown)", Stage::Game, nullptr, nullptr, SIGTERM, true, true},
    {"SIGTERM to the client alone (kill PID)", Stage::Game, nullptr, nullptr, SIGTERM, false, true},
    {"SIGINT (Ctrl+C)", Stage::Game, nullptr, nullptr, SIGINT, true, true},
    {"SIGHUP (terminal gone)", Stage::Game, nullptr, nullptr, SIGHUP, true, true},
    {"SIGTERM with the cache-clean dialog open", Stage::Game, "open-cache-clean-dialog",
     "dialog '清理缓存' open", SIGTERM, true, true},
    // The window that holds a running download asks before it closes; a
    // signal does not wait for the player.
    {"SIGTERM with a download running", Stage::Lobby, "start-download", "a download running", SIGTERM, true,
     true},
    {"SIGINT with a download running", Stage::Lobby, "start-download", "a download running", SIGINT, true,
     true},
    // The control: no orderly end, and the cookie is lost. Without it the
    // rows above would prove nothing.
    {"SIGKILL loses it", Stage::Game, nullptr, nullptr, SIGKILL, true, false},
};
constexpr int WayCount = int(std::size(WaysOut));

// A client process with its own data folders, which a later run may take
// over, and all it printed so far.
struct Run
{
    std::shared_ptr<QTemporaryDir> folders;
    std::unique_ptr<QProcess> process;
    QByteArray output;

    const QByteArray &printed()
    {
        output += process->readAll();
        return output;
    }

    // A run nobody ends goes with the engine's helpers.
    ~Run()
    {
        if (process && process->state() != QProcess::NotRunning) {
            ::kill(-pid_t(process->processId()), SIGKILL);
            process->waitForFinished(Deadline::Process);
        }
    }
};

// The run started for a way out before it came to its turn.
struct NextRun
{
    std::unique_ptr<Run> run;
    int way = -1;
    QByteArray player;
    // The way whose check it made.
    QByteArray checked;
};

} // namespace

class TestPersistence : public QObject
{
    Q_OBJECT

private:
    DemoOperator m_operator;
    int m_players = 0;
    std::optional<NextRun> m_next;

    // A client process on `folders`: the driver, or the client's test build.
    std::unique_ptr<Run> startRun(bool viaDriver, std::shared_ptr<QTemporaryDir> folders)
    {
        auto run = std::make_unique<Run>();
        run->folders = std::move(folders);
        run->process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char16_t *name : {u"XDG_DATA_HOME", u"XDG_CACHE_HOME", u"XDG_CONFIG_HOME",
                                     u"XDG_RUNTIME_DIR"}) {
            const QString path = run->folders->filePath(QString::fromUtf16(name));
            QDir().mkpath(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            env.insert(QString::fromUtf16(name), path);
        }
        // Downloads go into the run's folders, never the user's.
        QFile dirs(run->folders->filePath(u"XDG_CONFIG_HOME/user-dirs.dirs"_s));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DOWNLOAD_DIR=\"" + run->folders->filePath(u"Downloads"_s).toUtf8() + "\"\n");
        run->process->setProcessEnvironment(env);
        run->process->setProcessChannelMode(QProcess::MergedChannels);
        // A process group of its own, with the engine's helper processes, as
        // a terminal or a session would have it.
        run->process->setChildProcessModifier([] { ::setpgid(0, 0); });
        run->process->start(viaDriver ? QStringLiteral(DRIVER_PATH) : QStringLiteral(CLIENT_PATH), {});
        return run;
    }

    // Waits for the process to end; its output is shown when it ends badly.
    static bool ended(Run &run, QProcess::ExitStatus status, int code)
    {
        QProcess &process = *run.process;
        const bool done = process.waitForFinished(ExitTimeout);
        if (!done) {
            ::kill(-pid_t(process.processId()), SIGKILL);
            process.waitForFinished(Deadline::Process);
        }
        const bool asExpected = done && process.exitStatus() == status
                && (status == QProcess::CrashExit || process.exitCode() == code);
        if (!asExpected)
            qWarning().noquote() << "Client output:\n" << run.printed();
        return asExpected;
    }

    // The first request for `target` that sent the `login` cookie.
    bool waitForLoginSent(const QString &target, const QByteArray &login)
    {
        return QTest::qWaitFor([&] {
            const QList<QByteArray> headers = m_operator.cookieHeaders(target);
            return std::any_of(headers.cbegin(), headers.cend(),
                               [&](const QByteArray &header) { return sendsLogin(header, login); });
        }, StartTimeout);
    }

    // Waits until the driver reports the way taken, with what the client
    // shows then; `report` is that line, or what the driver reported instead.
    static bool wayTaken(Run &run, const WayOut &way, QByteArray &report)
    {
        QByteArray expected = "exitdriver: took '" + QByteArray(way.way) + "'";
        if (way.shows)
            expected += ", " + QByteArray(way.shows);
        const QByteArray refused = "exitdriver: cannot take the way out '" + QByteArray(way.way) + "'";
        const bool settled = QTest::qWaitFor([&] {
            const QByteArray &printed = run.printed();
            return printed.contains(expected + '\n') || printed.contains(refused)
                    || run.process->state() == QProcess::NotRunning;
        }, WayTimeout);
        const QByteArrayList lines = run.printed().split('\n');
        QByteArrayList reports;
        for (const QByteArray &line : lines) {
            if (line == expected) {
                report = line;
                return true;
            }
            if (line.startsWith("exitdriver:"))
                reports.append(line);
        }
        qWarning().noquote() << "Client output:\n" << run.output;
        const QByteArray why = settled ? QByteArray("the driver did not report \"")
                                       : "after " + QByteArray::number(WayTimeout / 1000) + " s still no \"";
        report = why + expected + "\"; it reported: "
                + (reports.isEmpty() ? QByteArray("nothing") : reports.join("; "));
        return false;
    }

    void serveLobby(const QByteArray &html, const QList<DemoOperator::Header> &headers = {})
    {
        m_operator.addPage(u"/wd/"_s, "text/html; charset=utf-8", html, headers);
    }

    // Serves the lobby through which `player` logs in before `way`; returns
    // the target whose request then carries the login.
    QString serveLogin(const WayOut &way, const QByteArray &player)
    {
        if (way.stage == Stage::Lobby) {
            // The lobby logs in itself; its picture's request carries the cookie.
            serveLobby("<!DOCTYPE html><title>lobby</title><img src=\"/seen.png\">",
                       {{"Set-Cookie", DemoOperator::loginCookie(QString::fromLatin1(player))
                                               + "; Max-Age=2592000; Path=/; SameSite=Lax"}});
            return u"/seen.png"_s;
        }
        // The lobby hands over at once; the game sets the cookie and its
        // sprite sheet's request carries it.
        serveLobby("<!DOCTYPE html><title>lobby</title><script>location.href = "
                   "'client://loadgame|' + location.origin + '/game/?server=1&name="
                   + player + "';</script>");
        return u"/game/sprites.svg"_s;
    }

    static QString seenAt(const WayOut &way)
    {
        return way.stage == Stage::Lobby ? u"/seen.png"_s : u"/game/sprites.svg"_s;
    }

    // A player of its own per way, so that no way can pass on another's cookie.
    QByteArray newPlayer() { return "player" + QByteArray::number(++m_players); }

    // Ends a run started for a way that did not come next; it must end as
    // any run does on SIGTERM.
    bool endUnusedRun(QByteArray &what)
    {
        if (!m_next)
            return true;
        NextRun next = std::move(*m_next);
        m_next.reset();
        what = "the run that checked '" + next.checked + "' ";
        if (next.run->process->state() == QProcess::NotRunning) {
            what += "ended by itself";
            return false;
        }
        what += "did not end with status 0 on SIGTERM";
        return ::kill(pid_t(next.run->process->processId()), SIGTERM) == 0
                && ended(*next.run, QProcess::NormalExit, 0);
    }

private slots:
    void initTestCase()
    {
        m_operator.setQuiet(true);
        QVERIFY2(m_operator.start(QUELVARD_TEST_PORT),
                 qPrintable(u"port %1 is taken: the client's test build needs it"_s.arg(QUELVARD_TEST_PORT)));
        QVERIFY2(QFile::exists(QStringLiteral(CLIENT_PATH)), CLIENT_PATH);
        QVERIFY2(QFile::exists(QStringLiteral(DRIVER_PATH)), DRIVER_PATH);
        // The game's sprite sheet, never kept in the cache: a run on folders
        // that an earlier run used asks for it again, with the login it has.
        QFile sprites(u":/demo-operator/game/sprites.svg"_s);
        QVERIFY2(sprites.open(QIODevice::ReadOnly), qPrintable(sprites.fileName()));
        m_operator.addPage(u"/game/sprites.svg"_s, "image/svg+xml", sprites.readAll(),
                           {{"Cache-Control", "no-store"}});
    }

    void cleanupTestCase()
    {
        QByteArray what;
        QVERIFY2(endUnusedRun(what), what.constData());
    }

    void loginSurvivesTheWayOut_data()
    {
        QTest::addColumn<int>("index");
        for (int index = 0; index < WayCount; ++index)
            QTest::newRow(WaysOut[index].name) << index;
    }

    void loginSurvivesTheWayOut()
    {
        QFETCH(int, index);
        const WayOut &way = WaysOut[index];
        const bool viaDriver = way.way != nullptr;

        // First run: logs in, then leaves. The run that checked the way
        // before, when it was started for this one; else a fresh one.
        std::unique_ptr<Run> first;
        QByteArray player;
        if (m_next && m_next->way == index) {
            first = std::move(m_next->run);
            player = m_next->player;
            m_next.reset();
        } else {
            QByteArray what;
            QVERIFY2(endUnusedRun(what), what.constData());
            player = newPlayer();
            m_operator.resetRequestCounts();
            serveLogin(way, player);
            auto folders = std::make_shared<QTemporaryDir>();
            QVERIFY(folders->isValid());
            first = startRun(viaDriver, std::move(folders));
        }
        const QByteArray login = DemoOperator::loginCookie(QString::fromLatin1(player));
        QVERIFY(first->process->waitForStarted(Deadline::Process));
        QVERIFY2(waitForLoginSent(seenAt(way), login), "the first run never sent the login cookie");
        QTest::qWait(CookieAge);
        if (viaDriver)
            first->process->write(QByteArray(way.way) + '\n');
        if (way.signal != 0) {
            if (viaDriver) {
                // Only once the driver has acted, and the client shows it.
                QByteArray report;
                QVERIFY2(wayTaken(*first, way, report), report.constData());
            }
            const auto pid = pid_t(first->process->processId());
            QCOMPARE(::kill(way.toGroup ? -pid : pid, way.signal), 0);
        }
        const bool firstEnded = ended(*first, way.kept ? QProcess::NormalExit : QProcess::CrashExit, 0);

        // Second run, same folders: what does the lobby's first request
        // send? It is the next way's first run, where there is one.
        const int nextIndex = index + 1 < WayCount ? index + 1 : -1;
        QByteArray nextPlayer;
        m_operator.resetRequestCounts();
        if (nextIndex >= 0) {
            nextPlayer = newPlayer();
            serveLogin(WaysOut[nextIndex], nextPlayer);
        } else {
            serveLobby("<!DOCTYPE html><title>lobby</title>");
        }
        auto second = startRun(nextIndex >= 0 && WaysOut[nextIndex].way, first->folders);
        QVERIFY(second->process->waitForStarted(Deadline::Process));
        const bool lobbyAsked = QTest::qWaitFor([&] { return !m_operator.cookieHeaders(u"/wd/"_s).isEmpty(); },
                                                StartTimeout);
        QVERIFY2(lobbyAsked, ("the second run never asked for the lobby; it printed:\n" + second->printed()).constData());
        const QByteArray sent = m_operator.cookieHeaders(u"/wd/"_s).constFirst();
        bool secondEnded = true;
        if (nextIndex < 0) {
            QCOMPARE(::kill(pid_t(second->process->processId()), SIGTERM), 0);
            secondEnded = ended(*second, QProcess::NormalExit, 0);
        }

        const bool loginSent = sendsLogin(sent, login);
        if (loginSent != way.kept) {
            // Everything there is to look into: both runs' output, every
            // lobby request's cookies, and the data folders, kept.
            first->folders->setAutoRemove(false);
            qWarning().noquote() << "First run's output:\n" << first->printed()
                                 << "\nSecond run's output:\n" << second->printed()
                                 << "\nCookie headers of the second run's lobby requests:"
                                 << m_operator.cookieHeaders(u"/wd/"_s)
                                 << "\nData folders kept in" << first->folders->path();
        }
        const QByteArray lost = way.kept ? "did not send the login " + login
                                         : "still sent the login " + login + ", which no orderly end saved";
        QVERIFY2(loginSent == way.kept,
                 ("after '" + QByteArray(way.name) + "' the next run " + lost + "; Cookie: " + sent).constData());
        QVERIFY2(firstEnded, way.kept ? "the first run did not end with status 0"
                                      : "the first run was not killed");
        QVERIFY2(secondEnded, "the second run did not end with status 0 on SIGTERM");
        // Only a way that held all the way hands its run on.
        if (nextIndex >= 0)
            m_next = NextRun{std::move(second), nextIndex, nextPlayer, way.name};
    }
};

QTEST_GUILESS_MAIN(TestPersistence)
#include "tst_persistence.moc"
