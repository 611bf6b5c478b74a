#include "platform/graphicsdevice.h"
#include "platform/graphicsdevice_windows.h"

#include <dxgi.h>
#include <windows.h>

namespace {

// Microsoft's own adapters draw on the CPU: the Basic Render Driver, and the
// Basic Display Adapter that Windows runs while no vendor's driver is
// installed (a virtual machine, a fresh system).
constexpr unsigned MicrosoftVendor = 0x1414;

} // namespace

bool isGraphicsHardware(unsigned vendorId, unsigned flags)
{
    return !(flags & DXGI_ADAPTER_FLAG_SOFTWARE) && vendorId != MicrosoftVendor;
}

bool hasGraphicsDevice()
{
    IDXGIFactory1 *factory = nullptr;
    // Where the system cannot list its adapters, the hardware path is the
    // one it has always been given.
    if (FAILED(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void **>(&factory))))
        return true;
    bool found = false;
    IDXGIAdapter1 *adapter = nullptr;
    for (UINT i = 0; !found && SUCCEEDED(factory->EnumAdapters1(i, &adapter)); ++i) {
        DXGI_ADAPTER_DESC1 description{};
        if (SUCCEEDED(adapter->GetDesc1(&description)))
            found = isGraphicsHardware(description.VendorId, description.Flags);
        adapter->Release();
    }
    factory->Release();
    return found;
}
