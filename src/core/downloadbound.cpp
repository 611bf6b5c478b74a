/*
 * Judges a running download from its numbers alone, testing disk space before size, so the
 * player's consent never overrides the reserve.
 */
#include "core/downloadbound.h"

#include <algorithm>

namespace DownloadBound {

qint64 reserve(const Limits &limits, qint64 diskBytes)
{
    // Dividing first avoids overflow; at 5 percent the share passes 1 GiB once the disk exceeds
    // about 20 GiB.
    const qint64 share = diskBytes > 0 ? diskBytes / 100 * limits.keepFreePercent : 0;
    return std::max(limits.keepFreeBytes, share);
}

Verdict check(const Progress &progress, const Limits &limits)
{
    if (progress.freeBytes >= 0) {
        const qint64 stillToWrite = progress.totalBytes > progress.receivedBytes
            ? progress.totalBytes - progress.receivedBytes
            : 0;
        if (progress.freeBytes - stillToWrite < reserve(limits, progress.diskBytes))
            return Verdict::HoldForSpace;
    }
    if (!progress.sizeAllowed && progress.receivedBytes > limits.askAboveBytes)
        return Verdict::HoldForSize;
    return Verdict::GoOn;
}

} // namespace DownloadBound
