// Whether OpenGL can come from graphics hardware: the rule for one adapter,
// and the system's answer.

#include "check.h"

#include "platform/graphicsdevice.h"
#include "platform/graphicsdevice_windows.h"

#include <dxgi.h>

#include <cstdio>

WINDOWS_TEST(adapterRule)
{
    struct Row
    {
        const char *name;
        unsigned vendor;
        unsigned flags;
        bool hardware;
    };
    const Row rows[] = {
        {"NVIDIA", 0x10de, DXGI_ADAPTER_FLAG_NONE, true},
        {"AMD", 0x1002, DXGI_ADAPTER_FLAG_NONE, true},
        {"Intel, remote session", 0x8086, DXGI_ADAPTER_FLAG_REMOTE, true},
        {"Basic Render Driver", 0x1414, DXGI_ADAPTER_FLAG_SOFTWARE, false},
        {"Basic Display Adapter", 0x1414, DXGI_ADAPTER_FLAG_NONE, false},
        {"a vendor's software adapter", 0x10de, DXGI_ADAPTER_FLAG_SOFTWARE, false},
    };
    for (const Row &row : rows) {
        if (isGraphicsHardware(row.vendor, row.flags) != row.hardware)
            throw CheckFailed{std::string("adapter rule, row ") + row.name};
    }
}

WINDOWS_TEST(systemAnswers)
{
    // The system's adapters are what they are: the answer must come, and
    // stay the same.
    const bool first = hasGraphicsDevice();
    std::printf("       graphics device: %s\n", first ? "yes" : "no");
    CHECK(hasGraphicsDevice() == first);
}
