#pragma once

// Whether OpenGL on this machine can come from graphics hardware. Without
// it, OpenGL is an emulation on the CPU (Mesa's on Linux, Microsoft's on
// Windows), which costs more than painting pages in software.
bool hasGraphicsDevice();

// For a run that paints in software: keeps the windowing system's OpenGL
// from being loaded where it would load at start-up anyway. A choice made
// in the environment stands.
void leaveOpenGLUnloaded();
