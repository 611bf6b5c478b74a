#pragma once

#include <QString>

// The Linux answer of hasGraphicsDevice, from the device nodes in `devices`
// (/dev, or a folder of a test's own): OpenGL from hardware needs a kernel
// graphics device, a DRM node in <devices>/dri or an NVIDIA device node.
bool hasGraphicsDeviceNode(const QString &devices);
