#include "controls/controlslog.h"

// Debug messages on: the picture-swap button's entry trace is meant to be seen.
Q_LOGGING_CATEGORY(lcControls, "quelvard.controls", QtDebugMsg)
