/*
 * Compares the file's resolved path with the target of each descriptor link in /proc/self/fd until
 * one matches.
 */
#include "platform/openfiles.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

std::optional<bool> isOpenInThisProcess(const std::filesystem::path &path)
{
    const QDir descriptors(u"/proc/self/fd"_s);
    // Without /proc the answer is unknown, which differs from not open.
    if (!descriptors.exists())
        return std::nullopt;
    // The descriptors name files by their real path.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return false; // no such file
    const QStringList entries = descriptors.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (QFile::symLinkTarget(descriptors.filePath(entry)) == target)
            return true;
    }
    return false;
}
