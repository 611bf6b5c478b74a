#include "app/client.h"

#include "app/clientsession.h"
#include "browser/clientprofile.h"
#include "controls/controlaccessibility.h"
#include "core/engineargs.h"
#include "core/startupguard.h"
#include "platform/graphicsdevice.h"
#include "platform/terminationsignals.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QQuickWindow>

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
    QObject::connect(&*termination, &TerminationSignals::received, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    return QApplication::exec();
}

} // namespace

int runClient(int argc, char **argv, const ChannelConfig &channel)
{
    // Without graphics hardware, OpenGL is emulated on the CPU, which costs
    // more than painting pages in software, as browsers do on such machines.
    // The engine is still started with OpenGL (see runWindows): without it,
    // each drawImage of a 2D canvas waits for a round trip to this process.
    const bool softwareChosen = !qEnvironmentVariableIsSet("QT_QUICK_BACKEND") && !hasGraphicsDevice();
    EngineCommandLine commandLine(argc, argv, softwareChosen);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine paints pages as Qt Quick paints (whose graphicsApi() does
    // not say Software even once set so).
    const bool softwarePages = softwareChosen || qEnvironmentVariable("QT_QUICK_BACKEND") == u"software"_s;
    QCoreApplication::setOrganizationName(u"Quelvard"_s);
    QCoreApplication::setApplicationName(u"quelvard"_s);
    QApplication app(commandLine.argc(), commandLine.argv());
    installControlAccessibility();
    QIcon icon(u":/artwork/icon-48.png"_s);
    icon.addFile(u":/artwork/icon-32.png"_s);
    QApplication::setWindowIcon(icon);
    QApplication::setDesktopFileName(u"quelvard"_s);
    // The launcher hides while the game runs and the game may sit in the tray:
    // the client ends only through its own exits.
    app.setQuitOnLastWindowClosed(false);

    return runGuarded([&] { return runWindows(channel, softwareChosen, softwarePages); }, showStartupError);
}
