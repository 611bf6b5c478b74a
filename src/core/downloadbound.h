#pragma once

#include <QtGlobal>

// How far a running download may go before the player is asked. A page's
// body may have no end, or no stated length: the client pauses it before it
// fills the disk of the download folder, and once it has grown past a size
// a player would notice, until the player says to go on.
namespace DownloadBound {

struct Limits
{
    // Left free on the folder's disk: the larger of the two.
    qint64 keepFreeBytes = qint64(1) << 30;
    int keepFreePercent = 5;
    // Written without the player's word; beyond it the download waits.
    qint64 askAboveBytes = qint64(4) << 30;
};

struct Progress
{
    qint64 receivedBytes = 0;
    // -1 while the server has not said.
    qint64 totalBytes = -1;
    // Of the folder's disk, as the system reports them; -1 unknown.
    qint64 freeBytes = -1;
    qint64 diskBytes = -1;
    // The player said to go on past askAboveBytes.
    bool sizeAllowed = false;
};

enum class Verdict {
    GoOn,
    // It would leave less than the reserve free (what it still has to
    // write, when the server said its length).
    HoldForSpace,
    // It has grown past the size the player has not allowed.
    HoldForSize,
};

// What must stay free on a disk of `diskBytes`.
qint64 reserve(const Limits &limits, qint64 diskBytes);

Verdict check(const Progress &progress, const Limits &limits);

} // namespace DownloadBound
