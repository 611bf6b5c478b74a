#include "core/logging.h"

Q_LOGGING_CATEGORY(lcCache, "quelvard.cache")
// Debug messages on: the picture-swap button's entry trace is meant to be seen.
Q_LOGGING_CATEGORY(lcControls, "quelvard.controls", QtDebugMsg)
Q_LOGGING_CATEGORY(lcDownloads, "quelvard.downloads")
Q_LOGGING_CATEGORY(lcDrag, "quelvard.drag", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHandOff, "quelvard.handoff")
Q_LOGGING_CATEGORY(lcKeys, "quelvard.keys")
Q_LOGGING_CATEGORY(lcLanguage, "quelvard.language")
Q_LOGGING_CATEGORY(lcLoads, "quelvard.loads")
Q_LOGGING_CATEGORY(lcNavigation, "quelvard.navigation")
Q_LOGGING_CATEGORY(lcPopups, "quelvard.popups")
Q_LOGGING_CATEGORY(lcProfile, "quelvard.profile")
