#pragma once

#include <QtGlobal>

// Ends the process `pid` at once (a renderer stuck in a script). False when
// it could not be ended, e.g. because it has already gone.
bool endProcess(qint64 pid);
