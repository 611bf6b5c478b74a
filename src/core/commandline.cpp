#include "core/commandline.h"

#include "core/engineargs.h"

using namespace Qt::StringLiterals;

CommandLineVerdict readCommandLine(const QStringList &arguments)
{
    const QString marker = QString::fromUtf16(WebEngineArgsMarker);
    CommandLineVerdict verdict = CommandLineVerdict::Run;
    // The program's name is no argument.
    for (qsizetype i = 1; i < arguments.size() && arguments.at(i) != marker; ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--help"_s || argument == u"-h"_s || argument == u"-?"_s)
            return CommandLineVerdict::Help;
        if (argument == u"--version"_s || argument == u"-v"_s)
            verdict = CommandLineVerdict::Version;
    }
    return verdict;
}

QString usageText(const QString &program)
{
    return u"Usage: %1 [qt-option...] [--webEngineArgs engine-switch...]\n"
           "Desktop client for the Quelvard browser game: opens the launcher with the operator's lobby.\n"
           "\n"
           "  -h, --help         print this text and exit\n"
           "  -v, --version      print the version and exit\n"
           "  --webEngineArgs    what follows goes to the web engine (Chromium) as its switches\n"
           "\n"
           "Qt's standard options apply too (-platform NAME, -display DISPLAY, ...).\n"
           "%2=1 lets the web engine's own diagnostics through to standard error.\n"
           "See quelvard(6).\n"_s.arg(program, QLatin1StringView(EngineLogVariable));
}

QString versionText(const QString &version)
{
    return u"quelvard %1\n"_s.arg(version);
}

QStringList clientEngineSwitches(bool engineLog)
{
    // Qt gives the engine its locale's short name ("zh" for zh_CN), which a
    // page reads as navigator.language.
    // A touch screen's pinch zooms the page in the engine itself; the
    // client's pages are laid out for their windows (see WebView).
    QStringList switches{u"--lang=zh-CN"_s, u"--disable-pinch"_s};
    if (!engineLog)
        switches.append(u"--log-level=3"_s);
    return switches;
}
