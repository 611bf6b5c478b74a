# The Windows side's sources that need nothing but C++ and Win32: the
# product's Windows build compiles them, and tests/windows compiles them
# with MinGW-w64 (no Qt for Windows there) and runs their tests under Wine.
set(QUELVARD_PLATFORM_WINDOWS_PLAIN
    graphicsdevice_windows.cpp graphicsdevice_windows.h
    hotkey_windows.cpp hotkey_windows.h
    openfiles_windows.cpp
    processend_windows.cpp
    sessionend_windows.cpp sessionend_windows.h
)
# The system's libraries they call: DXGI (display adapters) and the Restart
# Manager (which process holds a file); user32 (hot keys) comes by default.
set(QUELVARD_PLATFORM_WINDOWS_LIBRARIES dxgi rstrtmgr)
# The Windows side's sources that wrap Qt types; tests/windows checks them
# against this machine's Qt headers without linking.
set(QUELVARD_PLATFORM_WINDOWS_QT globalkey_windows.cpp terminationsignals_windows.cpp windowdrag_windows.cpp)
