#pragma once

#include <QString>

// Whether OpenGL on this machine can come from graphics hardware. On Linux
// that needs a kernel graphics device: a DRM node in <devices>/dri or an
// NVIDIA device node. Without one, OpenGL is Mesa's emulation on the CPU.
// On other systems the answer is always yes.
bool hasGraphicsDevice(const QString &devices = QStringLiteral("/dev"));
