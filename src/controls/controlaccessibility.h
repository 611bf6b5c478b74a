#pragma once

// The painted controls draw their captions into pictures, so Qt's generic
// interface would offer a screen reader or an automation tool an unnamed
// client area. This gives the buttons the button role and a press action,
// the title bar and plain windows their roles; the forms give each control
// its name.
// Installed once, after the application object exists and before the first
// window is made: interfaces already made are not replaced.
void installControlAccessibility();
