#pragma once

// For the in-process tests on a real X desktop: pointer and keys through
// xdotool, questions to the X server, and the test's main().

#include "core/engineargs.h"
#include "deadlines.h"

#include <QApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

// True when xdotool did what the arguments say.
inline bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// What the program printed; nothing when it did not end in time.
inline QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(Deadline::Process))
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The client's own engine switches, as the client passes them; Qt Test must
// not see them.
#define QUELVARD_E2E_MAIN(TestClass)                                                               \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        EngineCommandLine commandLine(argc, argv);                                                 \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        QApplication app(commandLine.argc(), commandLine.argv());                                  \
        app.setQuitOnLastWindowClosed(false);                                                      \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
