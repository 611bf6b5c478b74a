/*
 * Wraps the Win32 hot key calls for one thread: registering with a null window ties the key to the
 * calling thread, so isHotKeyMessage() accepts only messages without a window.
 */
#include "platform/hotkey_windows.h"

namespace {

constexpr int FunctionKeys = 24;

} // namespace

UINT functionVirtualKey(int number)
{
    // F5 gives VK_F1 + 4.
    return number >= 1 && number <= FunctionKeys ? UINT(VK_F1 + number - 1) : 0;
}

HotKeyHold holdHotKey(int id, UINT virtualKey)
{
    if (RegisterHotKey(nullptr, id, MOD_NOREPEAT, virtualKey))
        return HotKeyHold::Held;
    // Read straight after the failure, before another call can overwrite it.
    return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED ? HotKeyHold::Taken : HotKeyHold::Refused;
}

void releaseHotKey(int id)
{
    UnregisterHotKey(nullptr, id);
}

bool isHotKeyMessage(const MSG &message, int id)
{
    return message.hwnd == nullptr && message.message == WM_HOTKEY && int(message.wParam) == id;
}
