/*
 * Checks how start-up arguments are judged and which switches go to the web engine. Two pairs of
 * slots call the functions directly with ready lists. The third pair runs the built client as a
 * separate process, to show that the help and version answers come out before a display is needed.
 */
#include "core/commandline.h"
#include "deadlines.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(CommandLineVerdict)

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLineVerdict>("verdict");
        using V = CommandLineVerdict;
        QTest::newRow("nothing: run") << QStringList{u"quelvard"_s} << V::Run;
        QTest::newRow("Qt's options: run") << QStringList{u"quelvard"_s, u"-platform"_s, u"xcb"_s} << V::Run;
        QTest::newRow("--help") << QStringList{u"quelvard"_s, u"--help"_s} << V::Help;
        // The search has to go on past "-platform" and its value "xcb" to reach "-h".
        QTest::newRow("-h after a Qt option") << QStringList{u"quelvard"_s, u"-platform"_s, u"xcb"_s, u"-h"_s} << V::Help;
        QTest::newRow("--version") << QStringList{u"quelvard"_s, u"--version"_s} << V::Version;
        QTest::newRow("-v") << QStringList{u"quelvard"_s, u"-v"_s} << V::Version;
        // --version stands first in the list, so Help wins by rank and not by position.
        QTest::newRow("help wins over version")
            << QStringList{u"quelvard"_s, u"--version"_s, u"--help"_s} << V::Help;
        QTest::newRow("after the engine's marker: the engine's")
            << QStringList{u"quelvard"_s, u"--webEngineArgs"_s, u"--help"_s, u"--version"_s} << V::Run;
        // The first element is the program's name, so reading starts at the second one.
        QTest::newRow("the program's name is no option") << QStringList{u"--help"_s} << V::Run;
        QTest::newRow("empty") << QStringList{} << V::Run;
    }

    void verdicts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLineVerdict, verdict);
        QCOMPARE(readCommandLine(arguments), verdict);
    }

    void engineSwitches_data()
    {
        QTest::addColumn<bool>("engineLog");
        QTest::addColumn<QStringList>("switches");
        // The lists are compared in order: the quiet engine gets the log level as a third switch
        // after the two common ones.
        QTest::newRow("quiet engine") << false
                                      << QStringList{u"--lang=zh-CN"_s, u"--disable-pinch"_s, u"--log-level=3"_s};
        QTest::newRow("engine's log asked for") << true << QStringList{u"--lang=zh-CN"_s, u"--disable-pinch"_s};
    }

    void engineSwitches()
    {
        QFETCH(bool, engineLog);
        QFETCH(QStringList, switches);
        QCOMPARE(clientEngineSwitches(engineLog), switches);
    }

    // The program itself, with no display to open: it answers and exits.
    void answersWithoutADisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("start");
        QTest::newRow("--help") << u"--help"_s << u"Usage: " CLIENT_PATH " [qt-option...]"_s;
        // The closing line break pins the end of the version: an expected 1.2 would not match a
        // printed 1.2.3, although the check is a startsWith().
        QTest::newRow("--version") << u"--version"_s << u"quelvard " QUELVARD_VERSION "\n"_s;
    }

    void answersWithoutADisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, start);
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too, since a platform without a display, such as offscreen, would
        // hide a client that opens its window first.
        for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
            environment.remove(name);
        client.setProcessEnvironment(environment);
        client.start(u"" CLIENT_PATH ""_s, {option});
        QVERIFY2(client.waitForFinished(Deadline::Process), "the client did not end by itself");
        const QString out = QString::fromLocal8Bit(client.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(client.readAllStandardError());
        // An exit code has a meaning after a normal exit, so the status is asked first.
        QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0,
                 qPrintable(u"exit %1; standard error: %2"_s.arg(client.exitCode()).arg(err)));
        QVERIFY2(out.startsWith(start), qPrintable(out));
        // Catches a client that answers correctly but also prints a warning on the way.
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }
};

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
