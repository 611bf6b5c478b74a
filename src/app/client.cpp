#include "app/client.h"

#include "app/engineargs.h"
#include "app/startupguard.h"
#include "browser/clientprofile.h"
#include "forms/gamewindow.h"
#include "forms/launcherwindow.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// QApplication keeps pointers into argv for its whole life.
class Arguments
{
public:
    explicit Arguments(const QStringList &arguments)
    {
        for (const QString &argument : arguments)
            m_storage.push_back(argument.toLocal8Bit());
        for (QByteArray &argument : m_storage)
            m_pointers.push_back(argument.data());
        m_pointers.push_back(nullptr);
        m_count = int(m_storage.size());
    }

    int &count() { return m_count; }
    char **values() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_storage;
    std::vector<char *> m_pointers;
    int m_count = 0;
};

QStringList argumentList(int argc, char **argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list.append(QString::fromLocal8Bit(argv[i]));
    return list;
}

void showStartupError(const QString &text)
{
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
}

// The windows of one run, in the order they are created.
int runWindows(const ChannelConfig &channel)
{
    ClientProfile profile;

    LauncherWindow launcher(channel, profile);
    QObject::connect(&launcher, &LauncherWindow::exitRequested, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    launcher.show();

    // Hidden until the launcher hands a game over.
    GameWindow game(profile);
    QObject::connect(&game, &GameWindow::exitRequested, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    return QApplication::exec();
}

} // namespace

int runClient(int argc, char **argv, const ChannelConfig &channel)
{
    Arguments arguments(engineArguments(argumentList(argc, argv)));

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setOrganizationName(u"Quelvard"_s);
    QCoreApplication::setApplicationName(u"quelvard"_s);
    QApplication app(arguments.count(), arguments.values());
    QIcon icon(u":/artwork/icon-48.png"_s);
    icon.addFile(u":/artwork/icon-32.png"_s);
    QApplication::setWindowIcon(icon);
    QApplication::setDesktopFileName(u"quelvard"_s);
    // The launcher hides while the game runs and the game may sit in the tray:
    // the client ends only through its own exits.
    app.setQuitOnLastWindowClosed(false);

    return runGuarded([&] { return runWindows(channel); }, showStartupError);
}
