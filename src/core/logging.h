#pragma once

#include <QLoggingCategory>

// Every logging category of the client, so that a player's or an operator's
// QT_LOGGING_RULES can be written from one list.
Q_DECLARE_LOGGING_CATEGORY(lcCache)     // quelvard.cache: the cache cleaner's steps
Q_DECLARE_LOGGING_CATEGORY(lcControls)  // quelvard.controls: the picture-swap button's entries
Q_DECLARE_LOGGING_CATEGORY(lcDownloads) // quelvard.downloads: downloads taken and refused
Q_DECLARE_LOGGING_CATEGORY(lcDrag)      // quelvard.drag: window drags and who carries them
Q_DECLARE_LOGGING_CATEGORY(lcLanguage)  // quelvard.language: Qt's translations not found
Q_DECLARE_LOGGING_CATEGORY(lcLoads)     // quelvard.loads: failed loads, with the engine's error
Q_DECLARE_LOGGING_CATEGORY(lcHandOff)   // quelvard.handoff: requests for the game that were refused
Q_DECLARE_LOGGING_CATEGORY(lcKeys)      // quelvard.keys: keys taken from the whole desktop, or refused
Q_DECLARE_LOGGING_CATEGORY(lcNavigation) // quelvard.navigation: the lobby leaving for other sites, or refused
Q_DECLARE_LOGGING_CATEGORY(lcPopups)    // quelvard.popups: pop-up windows refused
Q_DECLARE_LOGGING_CATEGORY(lcProfile)   // quelvard.profile: the browser profile not let go of in time
