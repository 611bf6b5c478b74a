#pragma once

// Whether OpenGL on this machine can come from graphics hardware. Without
// it, OpenGL is an emulation on the CPU (Mesa's on Linux, Microsoft's on
// Windows), which costs more than painting pages in software.
bool hasGraphicsDevice();
