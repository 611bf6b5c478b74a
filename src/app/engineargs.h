#pragma once

#include <QStringList>

// Arguments after this marker go to the web engine, not to Qt.
inline constexpr char16_t WebEngineArgsMarker[] = u"--webEngineArgs";

// The engine switches that keep a hidden or minimized game running at full
// rate instead of throttling its timers to about once a second.
QStringList backgroundThrottlingSwitches();

// The arguments to give QApplication: the program's own, followed by the
// marker (added at the end when missing) and the throttling switches that
// are not already among the engine arguments.
QStringList engineArguments(const QStringList &appArguments);
