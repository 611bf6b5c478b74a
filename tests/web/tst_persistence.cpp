// The login survives every way out: a cookie set a few seconds before the
// client ends (well inside the engine's own periodic write, about every 30 s,
// so only an orderly end saves it) is sent to the operator by the next run
// with the same data folders.
//
// The client runs as a process: the test build for the termination signals,
// and for the windows' ways out a driver built from the same sources that
// takes them as the player would (no input reaches the offscreen platform).
// Both use the operator on the fixed test port, served here.

#include "demooperator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int StartTimeout = 60000;
constexpr int ExitTimeout = 30000;
// How long before the way out the cookie is set.
constexpr int CookieAge = 2000;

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

} // namespace

class TestPersistence : public QObject
{
    Q_OBJECT

private:
    DemoOperator m_operator;
    int m_rows = 0;

    // A client process with its own data folders under `dir`.
    std::unique_ptr<QProcess> startClient(const QString &program, const QTemporaryDir &dir)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char16_t *name : {u"XDG_DATA_HOME", u"XDG_CACHE_HOME", u"XDG_CONFIG_HOME",
                                     u"XDG_RUNTIME_DIR"}) {
            const QString path = dir.filePath(QString::fromUtf16(name));
            QDir().mkpath(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            env.insert(QString::fromUtf16(name), path);
        }
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::MergedChannels);
        // A process group of its own, with the engine's helper processes, as
        // a terminal or a session would have it.
        process->setChildProcessModifier([] { ::setpgid(0, 0); });
        process->start(program, {});
        return process;
    }

    // Waits for the process to end; its output is shown when it ends badly.
    static bool ended(QProcess &process, QProcess::ExitStatus status, int code)
    {
        const bool done = process.waitForFinished(ExitTimeout);
        if (!done) {
            ::kill(-pid_t(process.processId()), SIGKILL);
            process.waitForFinished(5000);
        }
        const bool asExpected = done && process.exitStatus() == status
                && (status == QProcess::CrashExit || process.exitCode() == code);
        if (!asExpected)
            qWarning().noquote() << "Client output:\n" << process.readAll();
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

    void serveLobby(const QByteArray &html, const QList<DemoOperator::Header> &headers = {})
    {
        m_operator.addPage(u"/wd/"_s, "text/html; charset=utf-8", html, headers);
    }

private slots:
    void initTestCase()
    {
        m_operator.setQuiet(true);
        QVERIFY2(m_operator.start(QUELVARD_TEST_PORT),
                 qPrintable(u"port %1 is taken: the client's test build needs it"_s.arg(QUELVARD_TEST_PORT)));
        QVERIFY2(QFile::exists(QStringLiteral(CLIENT_PATH)), CLIENT_PATH);
        QVERIFY2(QFile::exists(QStringLiteral(DRIVER_PATH)), DRIVER_PATH);
    }

    void loginSurvivesTheWayOut_data()
    {
        QTest::addColumn<Stage>("stage");
        // A line for the driver to act on; without one the client's test
        // build runs and only the signal ends it.
        QTest::addColumn<QString>("way");
        // Sent after the driver's way, 0 for none.
        QTest::addColumn<int>("signal");
        // The signal goes to the client's whole process group (the engine's
        // helpers too), as from a terminal or the session; else to the
        // client alone.
        QTest::addColumn<bool>("toGroup");
        QTest::addColumn<bool>("kept");

        const QString viaSignal;
        QTest::newRow("launcher close button") << Stage::Lobby << u"launcher-close-button"_s << 0 << false << true;
        QTest::newRow("launcher closed by the window manager")
                << Stage::Lobby << u"launcher-window-manager"_s << 0 << false << true;
        QTest::newRow("SIGTERM in the lobby") << Stage::Lobby << viaSignal << SIGTERM << true << true;
        QTest::newRow("game close button") << Stage::Game << u"game-close-button"_s << 0 << false << true;
        QTest::newRow("main menu 退出") << Stage::Game << u"game-menu-quit"_s << 0 << false << true;
        QTest::newRow("tray menu 退出") << Stage::Game << u"tray-menu-quit"_s << 0 << false << true;
        QTest::newRow("game closed by the window manager")
                << Stage::Game << u"game-window-manager"_s << 0 << false << true;
        QTest::newRow("SIGTERM (logout, shutdown)") << Stage::Game << viaSignal << SIGTERM << true << true;
        QTest::newRow("SIGTERM to the client alone (kill PID)")
                << Stage::Game << viaSignal << SIGTERM << false << true;
        QTest::newRow("SIGINT (Ctrl+C)") << Stage::Game << viaSignal << SIGINT << true << true;
        QTest::newRow("SIGHUP (terminal gone)") << Stage::Game << viaSignal << SIGHUP << true << true;
        QTest::newRow("SIGTERM with the cache-clean dialog open")
                << Stage::Game << u"open-cache-clean-dialog"_s << SIGTERM << true << true;
        // The control: no orderly end, and the cookie is lost. Without it the
        // rows above would prove nothing.
        QTest::newRow("SIGKILL loses it") << Stage::Game << viaSignal << SIGKILL << true << false;
    }

    void loginSurvivesTheWayOut()
    {
        QFETCH(Stage, stage);
        QFETCH(QString, way);
        QFETCH(int, signal);
        QFETCH(bool, toGroup);
        QFETCH(bool, kept);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A player of its own per row, so no row can pass on another's cookie.
        const QByteArray player = "player" + QByteArray::number(++m_rows);
        const QByteArray login = DemoOperator::loginCookie(QString::fromLatin1(player));
        m_operator.resetRequestCounts();

        // First run: logs in, then leaves.
        QString seenAt;
        if (stage == Stage::Lobby) {
            // The lobby logs in itself; its picture's request carries the cookie.
            serveLobby("<!DOCTYPE html><title>lobby</title><img src=\"/seen.png\">",
                       {{"Set-Cookie", login + "; Max-Age=2592000; Path=/; SameSite=Lax"}});
            seenAt = u"/seen.png"_s;
        } else {
            // The lobby hands over at once; the game sets the cookie and its
            // sprite sheet's request carries it.
            serveLobby("<!DOCTYPE html><title>lobby</title><script>location.href = "
                       "'client://loadgame|' + location.origin + '/game/?server=1&name="
                       + player + "';</script>");
            seenAt = u"/game/sprites.svg"_s;
        }
        const bool viaDriver = !way.isEmpty();
        auto first = startClient(viaDriver ? QStringLiteral(DRIVER_PATH) : QStringLiteral(CLIENT_PATH), dir);
        QVERIFY(first->waitForStarted());
        QVERIFY2(waitForLoginSent(seenAt, login), "the first run never sent the login cookie");
        QTest::qWait(CookieAge);
        if (viaDriver)
            first->write(way.toUtf8() + '\n');
        if (signal != 0) {
            if (viaDriver)
                QTest::qWait(500); // let the driver act first
            const auto pid = pid_t(first->processId());
            QCOMPARE(::kill(toGroup ? -pid : pid, signal), 0);
        }
        const bool firstEnded = ended(*first, kept ? QProcess::NormalExit : QProcess::CrashExit, 0);

        // Second run, same folders: what does the lobby's request send?
        serveLobby("<!DOCTYPE html><title>lobby</title>");
        m_operator.resetRequestCounts();
        auto second = startClient(QStringLiteral(CLIENT_PATH), dir);
        QVERIFY(second->waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return !m_operator.cookieHeaders(u"/wd/"_s).isEmpty(); },
                                StartTimeout));
        const QByteArray sent = m_operator.cookieHeaders(u"/wd/"_s).constFirst();
        QCOMPARE(::kill(pid_t(second->processId()), SIGTERM), 0);
        const bool secondEnded = ended(*second, QProcess::NormalExit, 0);

        const bool loginSent = sendsLogin(sent, login);
        if (loginSent != kept) {
            // Everything there is to look into: both runs' output, every
            // lobby request's cookies, and the data folders, kept.
            dir.setAutoRemove(false);
            qWarning().noquote() << "First run's output:\n" << first->readAll()
                                 << "\nSecond run's output:\n" << second->readAll()
                                 << "\nCookie headers of the second run's lobby requests:"
                                 << m_operator.cookieHeaders(u"/wd/"_s)
                                 << "\nData folders kept in" << dir.path();
        }
        QVERIFY2(loginSent == kept, "Cookie: " + sent);
        QVERIFY2(firstEnded, kept ? "the first run did not end with status 0"
                                  : "the first run was not killed");
        QVERIFY2(secondEnded, "the second run did not end with status 0 on SIGTERM");
    }
};

QTEST_GUILESS_MAIN(TestPersistence)
#include "tst_persistence.moc"
