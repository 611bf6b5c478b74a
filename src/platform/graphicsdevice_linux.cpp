/*
 * Looks for graphics hardware by the names of device nodes, without opening them.
 */
#include "platform/graphicsdevice.h"
#include "platform/graphicsdevice_linux.h"

#include <QDir>

using namespace Qt::StringLiterals;

bool hasGraphicsDevice()
{
    return hasGraphicsDeviceNode(u"/dev"_s);
}

bool hasGraphicsDeviceNode(const QString &devices)
{
    const QDir dev(devices);
    // Device nodes are not regular files, so the filter needs QDir::System.
    if (!QDir(dev.filePath(u"dri"_s)).entryList({u"card*"_s, u"renderD*"_s}, QDir::Files | QDir::System).isEmpty())
        return true;
    // nvidiactl alone is the driver without a device.
    for (const QString &name : dev.entryList({u"nvidia*"_s}, QDir::Files | QDir::System)) {
        // Index 6 follows "nvidia": nvidia0 has a digit there, nvidia-uvm does not.
        if (name.size() > 6 && name.at(6).isDigit())
            return true;
    }
    return false;
}
