#pragma once

// Qt's Gui headers include this one on Windows for the system's handle types
// (HWND, HDC, ...). Qt's Linux packages may leave it out (Debian 13's do);
// then this stands in with the system's own declarations.
#include <windows.h>
