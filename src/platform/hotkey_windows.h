#pragma once

#include <windows.h>

// A plain key registered as a hot key of the calling thread: wherever the
// keyboard is, its press is posted to the thread's queue as WM_HOTKEY with
// the registration's id, and no window sees it.

enum class HotKeyHold {
    Held,
    Taken,   // another program (or thread) holds the key
    Refused, // refused for another reason
};

// The virtual key of function key `number` (1 for F1); 0 outside F1 to F24.
UINT functionVirtualKey(int number);

// Registers `virtualKey` without modifiers under `id` for this thread. A held
// key sends one message a press, not one a repeat.
HotKeyHold holdHotKey(int id, UINT virtualKey);
// Gives the key of `id` back; only from the thread that holds it.
void releaseHotKey(int id);
// Whether `message` is the press of the hot key registered under `id`.
bool isHotKeyMessage(const MSG &message, int id);
