// Hot keys: one holder at a time across threads, a press posted to the
// holder's queue and to no window, and nothing once given back.

#include "check.h"

#include "platform/hotkey_windows.h"

namespace {

constexpr int BossKeyId = 0x10;
constexpr int MarkerKeyId = 0x11;

// Gives the key back whatever a check says.
struct Held
{
    Held(int id, UINT key)
        : id(id)
        , hold(holdHotKey(id, key))
    {
    }
    ~Held()
    {
        if (hold == HotKeyHold::Held)
            releaseHotKey(id);
    }
    int id;
    HotKeyHold hold;
};

struct OtherThread
{
    UINT key;
    HotKeyHold hold = HotKeyHold::Refused;
};

// Tries the key from a thread of its own, which gives it back before it ends.
DWORD WINAPI holdFromOtherThread(void *context)
{
    auto *other = static_cast<OtherThread *>(context);
    const Held held(BossKeyId + 100, other->key);
    other->hold = held.hold;
    return 0;
}

HotKeyHold holdElsewhere(UINT key)
{
    OtherThread other{key};
    HANDLE thread = CreateThread(nullptr, 0, holdFromOtherThread, &other, 0, nullptr);
    CHECK(thread != nullptr);
    const DWORD ended = WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    CHECK(ended == WAIT_OBJECT_0);
    return other.hold;
}

void press(UINT key)
{
    INPUT input[2] = {};
    input[0].type = INPUT_KEYBOARD;
    input[0].ki.wVk = WORD(key);
    input[1] = input[0];
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    CHECK(SendInput(2, input, sizeof(INPUT)) == 2);
}

// What hot key messages this thread received, until the marker key's ended
// the wait (or `timeout` ms passed).
struct Received
{
    int bossPresses = 0;
    bool markerCame = false;
    bool postedToWindow = false;
};

Received receiveUntilMarker(DWORD timeout)
{
    Received received;
    const ULONGLONG deadline = GetTickCount64() + timeout;
    while (!received.markerCame && GetTickCount64() < deadline) {
        MSG message;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            continue;
        }
        if (message.message != WM_HOTKEY)
            continue;
        received.postedToWindow = received.postedToWindow || message.hwnd != nullptr;
        if (isHotKeyMessage(message, BossKeyId))
            ++received.bossPresses;
        else if (isHotKeyMessage(message, MarkerKeyId))
            received.markerCame = true;
    }
    return received;
}

} // namespace

WINDOWS_TEST(aHeldKeyIsNobodyElses)
{
    {
        const Held held(BossKeyId, functionVirtualKey(9));
        CHECK(held.hold == HotKeyHold::Held);
        CHECK(holdElsewhere(VK_F9) == HotKeyHold::Taken);
        // Another key is free all the while.
        CHECK(holdElsewhere(VK_F11) == HotKeyHold::Held);
    }
    // Given back, it is free for others.
    CHECK(holdElsewhere(VK_F9) == HotKeyHold::Held);
}

WINDOWS_TEST(aPressComesToTheHolderOnly)
{
    const Held marker(MarkerKeyId, functionVirtualKey(10));
    CHECK(marker.hold == HotKeyHold::Held);
    {
        const Held boss(BossKeyId, functionVirtualKey(9));
        CHECK(boss.hold == HotKeyHold::Held);
        press(VK_F9);
        press(VK_F10);
        const Received received = receiveUntilMarker(10000);
        CHECK(received.markerCame);
        CHECK(received.bossPresses == 1);
        CHECK(!received.postedToWindow);
    }
    // Given back: the press that the marker's follows brings nothing.
    press(VK_F9);
    press(VK_F10);
    const Received received = receiveUntilMarker(10000);
    CHECK(received.markerCame);
    CHECK(received.bossPresses == 0);
}

WINDOWS_TEST(onlyFunctionKeysHaveVirtualKeys)
{
    CHECK(functionVirtualKey(1) == VK_F1);
    CHECK(functionVirtualKey(9) == VK_F9);
    CHECK(functionVirtualKey(24) == VK_F24);
    CHECK(functionVirtualKey(0) == 0);
    CHECK(functionVirtualKey(25) == 0);
}
