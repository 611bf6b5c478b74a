#pragma once

// For a function that an application-wide event filter calls with any
// object, the engine's own among them: the engine's render item is built
// without type information (as Chromium is), so UBSan's vptr check would take
// any call on it for one on a wrong type. Qt's own isWidgetType() and the
// like are safe on it.
#if defined(__GNUC__)
#define QUELVARD_ANY_QOBJECT __attribute__((no_sanitize("vptr")))
#else
#define QUELVARD_ANY_QOBJECT
#endif
