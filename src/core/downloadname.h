#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// The name a download is saved under, whatever name the server sent: one
// plain file name that stays in the download folder, is not hidden, does not
// hide its real extension and is short enough to be made.
namespace DownloadName {

// What is saved when nothing of the sent name is left.
inline constexpr QStringView Fallback = u"download";
// The longest name common Linux file systems take, in bytes of UTF-8.
inline constexpr qsizetype FileSystemMaxBytes = 255;
// The engine writes to the name with this added until the download is done.
inline constexpr QStringView PartialSuffix = u".download";
// The longest saved name, so that its partial file can be made too.
inline constexpr qsizetype MaxBytes = FileSystemMaxBytes - PartialSuffix.size();

// `suggested` reduced to its last path part (either slash separates), with no
// control characters or bidirectional marks, overrides and isolates, no
// leading dots, no leading or trailing blanks, no trailing dots, and cut
// to MaxBytes keeping its extension and whole characters; Fallback when
// nothing is left. A name that is fine comes back as it is.
QString cleaned(const QString &suggested);

// `name` (a cleaned one) or, when `taken` says it is, the first of
// "stem (1).ext", "stem (2).ext" … that is not, each within MaxBytes. Empty
// when all of a few thousand are taken.
QString unique(const QString &name, const std::function<bool(const QString &)> &taken);

// Whether `name` is in use in `folder`: any entry, a link that leads nowhere
// included, since writing there would follow it.
bool isTakenIn(const QString &folder, const QString &name);

} // namespace DownloadName
