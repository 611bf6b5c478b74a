#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

// Arguments after this marker go to the web engine, not to Qt.
inline constexpr char16_t WebEngineArgsMarker[] = u"--webEngineArgs";

// The engine switches that keep a hidden or minimized game running at full
// rate instead of throttling its timers to about once a second.
QStringList backgroundThrottlingSwitches();

// The arguments to give QApplication: the program's own, followed by the
// marker (added at the end when missing) and the throttling switches that
// are not already among the engine arguments.
QStringList engineArguments(const QStringList &appArguments);

// The command line to give QApplication: the program's own with the engine
// switches added. QApplication keeps pointers into it for its whole life, so
// it must outlive the application object.
class EngineCommandLine
{
public:
    EngineCommandLine(int argc, char **argv);

    int &argc() { return m_argc; }
    char **argv() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_storage;
    std::vector<char *> m_pointers;
    int m_argc = 0;
};
