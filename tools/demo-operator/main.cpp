/*
 * Runs the demo site as a command-line program. The options are checked completely, with the files
 * for extra pages already read, before the server object exists, so a bad command line ends with
 * code 2 and no port opened. The server is then configured, started and left to answer while the
 * main thread polls a flag that the signal handler sets. A failure to listen ends with code 1, an
 * interrupt with code 0 after stop().
 */
#include "demooperator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The only link between the signal handler and main(). A handler may touch an atomic only if it is
// lock-free, which the assertion below checks at compile time.
std::atomic<bool> s_stopRequested { false };
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void requestStop(int)
{
    // Nothing else happens here: stopping the server takes locks and may wait for threads, which a
    // signal handler must not do.
    s_stopRequested = true;
}

void printError(const QString &message)
{
    std::fprintf(stderr, "demo-operator: %s\nTry 'demo-operator --help'.\n",
                 qPrintable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"demo-operator"_s);

    const quint16 defaultPort = QUELVARD_DEMO_PORT;
    QCommandLineParser parser;
    parser.setApplicationDescription(
            u"Serves the demo operator's site (lobby /wd/, official site, recharge, customer "
            u"service, forum and a small game) on 127.0.0.1 until interrupted."_s);
    parser.addHelpOption();
    const QCommandLineOption portOption(
            u"port"_s,
            u"Port to listen on, 0 for any free port (default: %1)."_s.arg(defaultPort),
            u"N"_s, QString::number(defaultPort));
    const QCommandLineOption quietOption(u"quiet"_s, u"Do not log requests."_s);
    const QCommandLineOption autoEnterOption(
            u"auto-enter"_s,
            u"Self-entering mode, for timing: the lobby enters server 3 by itself once loaded "
            u"(a plain browser opens /wd/?enter=direct), and the lobby and the game report "
            u"their timings to /_demo/beacon (listed at /_demo/beacons)."_s);
    const QCommandLineOption serveOption(
            u"serve"_s,
            u"Serves FILE for the request target TARGET (path and query, as sent), ahead of the "
            u"site; for tests that need a page of their own. Repeatable."_s,
            u"TARGET FILE"_s);
    const QCommandLineOption gameOption(
            u"game"_s,
            u"Serves the game from FOLDER instead of the built-in one: its index.html at /game/, "
            u"its other files below /game/ (the bench's engine pages)."_s,
            u"FOLDER"_s);
    parser.addOption(portOption);
    parser.addOption(gameOption);
    parser.addOption(quietOption);
    parser.addOption(autoEnterOption);
    parser.addOption(serveOption);

    // parse() reports errors and leaves the reaction to the caller, whereas process() would exit
    // by itself. That is why the help option is handled by hand below; showHelp() does not return.
    if (!parser.parse(QCoreApplication::arguments())) {
        printError(parser.errorText());
        return 2;
    }
    if (parser.isSet(u"help"_s))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty()) {
        printError(u"unexpected argument '%1'"_s.arg(parser.positionalArguments().constFirst()));
        return 2;
    }
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // The range is checked before the cast to quint16 further down: 65536 would wrap to 0 there
    // and quietly mean any free port.
    if (!portOk || port > 65535) {
        printError(u"invalid port '%1' (expected 0 to 65535)"_s.arg(parser.value(portOption)));
        return 2;
    }

    // A request target holds no space: the first one ends it.
    struct ExtraPage
    {
        QString target;
        QByteArray body;
    };
    QList<ExtraPage> extraPages;
    for (const QString &value : parser.values(serveOption)) {
        // Only the first space separates, so the file name may hold more: "/a my page.html" gives
        // target "/a" and file "my page.html". Without a space, left(-1) returns the whole value
        // and the test for a negative index rejects it.
        const qsizetype space = value.indexOf(u' ');
        const QString target = value.left(space);
        if (space < 0 || !target.startsWith(u'/')) {
            printError(u"invalid --serve '%1' (expected '/target file')"_s.arg(value));
            return 2;
        }
        QFile file(value.mid(space + 1));
        if (!file.open(QIODevice::ReadOnly)) {
            printError(u"cannot read '%1': %2"_s.arg(file.fileName(), file.errorString()));
            return 2;
        }
        // The content is read once, so later changes to the file do not show until a restart.
        extraPages.append({target, file.readAll()});
    }

    const QString gameFolder = parser.value(gameOption);
    if (parser.isSet(gameOption) && !QFileInfo::exists(gameFolder + u"/index.html"_s)) {
        printError(u"no index.html in the game folder '%1'"_s.arg(gameFolder));
        return 2;
    }

    // Installed before the server starts, so that an interrupt during startup is still seen by the
    // loop below.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);

    DemoOperator server;
    server.setQuiet(parser.isSet(quietOption));
    server.setAutoEnter(parser.isSet(autoEnterOption));
    if (parser.isSet(gameOption))
        server.setGameFolder(gameFolder);
    // Added before start(), so that the first request already finds them. Whatever the file holds,
    // it is sent as HTML.
    for (const ExtraPage &page : std::as_const(extraPages))
        server.addPage(page.target, "text/html; charset=utf-8", page.body);
    if (!server.start(quint16(port))) {
        std::fprintf(stderr, "demo-operator: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("demo operator listening on %s\n", qPrintable(server.origin()));
    // Output to a pipe is buffered, and a program waiting for this line to learn the port would
    // otherwise not get it while the server runs.
    std::fflush(stdout);

    // A signal is noticed within about 100 ms. No Qt event loop runs here.
    while (!s_stopRequested)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}
