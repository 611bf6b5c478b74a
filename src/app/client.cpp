#include "app/client.h"

#include "app/clientlanguage.h"
#include "app/clientsession.h"
#include "browser/clientprofile.h"
#include "controls/controlaccessibility.h"
#include "core/commandline.h"
#include "core/engineargs.h"
#include "core/startupguard.h"
#include "platform/graphicsdevice.h"
#include "platform/terminationsignals.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QQuickWindow>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

void showStartupError(const QString &text)
{
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
}

// The windows of one run, in the order they are created. Every way out
// leaves the event loop, so the windows and then the profile go in order and
// the profile writes its cookies before the process ends.
int runWindows(const ChannelConfig &channel, bool softwareChosen, bool softwarePages)
{
    // Declared first so that it goes last: a second request to end, while
    // the profile writes, is caught too.
    std::optional<TerminationSignals> termination;
    // The profile starts the engine, which looks at Qt Quick's graphics then:
    // with OpenGL it keeps a GPU thread, and its pages paint in software only
    // through the switches. The views made after it paint in software.
    ClientProfile profile;
    if (softwareChosen)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    if (softwarePages)
        profile.layerCanvases();
    // Made after the profile and so gone before it, with the pages they hold.
    ClientSession session(channel, profile);
    QObject::connect(&session, &ClientSession::exitRequested, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    // Once the engine has started: nothing in its start-up can replace the
    // handlers.
    termination.emplace();
    // exit(), not quit(): quit() first asks each window to close, and a
    // window with downloads running asks the player instead. exit() also
    // leaves the loops of dialogs and file choosers, and refuses new ones.
    QObject::connect(&*termination, &TerminationSignals::received, qApp, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);

    return QApplication::exec();
}

// Answers --help and --version without a display; true when answered.
bool answerCommandLine(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QString text;
    switch (readCommandLine(arguments)) {
    case CommandLineVerdict::Run:
        return false;
    case CommandLineVerdict::Help:
        text = usageText(arguments.isEmpty() ? u"quelvard"_s : arguments.constFirst());
        break;
    case CommandLineVerdict::Version:
        text = versionText(QStringLiteral(QUELVARD_VERSION));
        break;
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return true;
}

} // namespace

int runClient(int argc, char **argv, const ChannelConfig &channel)
{
    if (answerCommandLine(argc, argv))
        return 0;
    // The engine reports its graphics set-up at every start: kept out of the
    // player's terminal unless asked for (QT_LOGGING_RULES still wins).
    const bool engineLog = qEnvironmentVariableIsSet(EngineLogVariable);
    if (!engineLog)
        QLoggingCategory::setFilterRules(u"qt.webenginecontext.info=false"_s);

    // Without graphics hardware, OpenGL is emulated on the CPU, which costs
    // more than painting pages in software, as browsers do on such machines.
    // The engine is still started with OpenGL (see runWindows): without it,
    // each drawImage of a 2D canvas waits for a round trip to this process.
    const bool softwareChosen = !qEnvironmentVariableIsSet("QT_QUICK_BACKEND") && !hasGraphicsDevice();
    EngineCommandLine commandLine(argc, argv, softwareChosen, clientEngineSwitches(engineLog));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine paints pages as Qt Quick paints (whose graphicsApi() does
    // not say Software even once set so).
    const bool softwarePages = softwareChosen || qEnvironmentVariable("QT_QUICK_BACKEND") == u"software"_s;
    QCoreApplication::setOrganizationName(u"Quelvard"_s);
    QCoreApplication::setApplicationName(u"quelvard"_s);
    QApplication app(commandLine.argc(), commandLine.argv());
    installControlAccessibility();
    installClientLanguage();
    QIcon icon(u":/artwork/icon-48.png"_s);
    icon.addFile(u":/artwork/icon-32.png"_s);
    QApplication::setWindowIcon(icon);
    QApplication::setDesktopFileName(u"quelvard"_s);
    // The launcher hides while the game runs and the game may sit in the tray:
    // the client ends only through its own exits.
    app.setQuitOnLastWindowClosed(false);

    return runGuarded([&] { return runWindows(channel, softwareChosen, softwarePages); }, showStartupError);
}
