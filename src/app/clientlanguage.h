#pragma once

// The client speaks Chinese (China) whatever the system's locale: Qt's own
// translations for it (the page's context menu, the engine's texts, Qt's
// standard buttons) are loaded into the application, and it is the default
// locale. Call once the application object exists. Returns false, after a
// warning, when a translation is not installed (the texts stay English).
bool installClientLanguage();
