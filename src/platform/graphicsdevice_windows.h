#pragma once

// The Windows answer's rule for one display adapter, as DXGI describes it:
// its PCI vendor and its DXGI_ADAPTER_FLAG bits.
bool isGraphicsHardware(unsigned vendorId, unsigned flags);
