#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

// Arguments after this marker go to the web engine, not to Qt.
inline constexpr char16_t WebEngineArgsMarker[] = u"--webEngineArgs";

// The engine switches that keep a hidden or minimized game running at full
// rate instead of throttling its timers to about once a second.
QStringList backgroundThrottlingSwitches();

// The engine switches for painting pages in software while the engine keeps
// its OpenGL thread: compositing and 2D canvases in software. Without any
// OpenGL the engine (Chromium 102 to 122) waits for a round trip to the
// browser process on every drawImage of a 2D canvas, which made a canvas
// game of many sprites draw a few frames a second.
QStringList softwarePaintingSwitches();

// The arguments to give QApplication: the program's own, followed by the
// marker (added at the end when missing) and the throttling switches (and
// with softwarePainting the software painting ones, then `clientSwitches`)
// that are not already among the engine arguments. A switch with a value
// (--name=value) counts as there when its name is: the one given wins.
QStringList engineArguments(const QStringList &appArguments, bool softwarePainting = false,
                            const QStringList &clientSwitches = {});

// The command line to give QApplication: the program's own with the engine
// switches added. QApplication keeps pointers into it for its whole life, so
// it must outlive the application object.
class EngineCommandLine
{
public:
    EngineCommandLine(int argc, char **argv, bool softwarePainting = false,
                      const QStringList &clientSwitches = {});

    int &argc() { return m_argc; }
    char **argv() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_storage;
    std::vector<char *> m_pointers;
    int m_argc = 0;
};
