#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the client, read before anything that needs
// a display: a player or a packager asking for the usage or the version gets
// an answer and an exit, also where no window could open. Only what comes
// before the engine's marker (--webEngineArgs) is the client's; the rest
// goes to the engine as it is.
enum class CommandLineVerdict { Run, Help, Version };

CommandLineVerdict readCommandLine(const QStringList &arguments);

// The text printed for --help, naming the program as it was started.
QString usageText(const QString &program);
QString versionText(const QString &version);

// The environment variable that lets the engine's own diagnostics through
// (its start-up report and Chromium's log); without it they stay out of the
// terminal.
inline constexpr char EngineLogVariable[] = "QUELVARD_ENGINE_LOG";

// The engine switches that give pages the client's language (navigator.language,
// the engine's own texts) whatever the system's locale, that keep a touch
// screen's pinch from zooming them, and that keep Chromium's log to fatal
// errors unless `engineLog`.
QStringList clientEngineSwitches(bool engineLog);
