#include "core/cacheentryfiles.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The index and its folder survive a clear; everything else is an entry.
bool isIndex(const QFileInfo &file)
{
    return file.fileName() == u"index"_s;
}

} // namespace

QString CacheEntryFiles::entryFolder(const QString &cachePath)
{
    return cachePath + u"/Cache/Cache_Data"_s;
}

CacheEntryFiles CacheEntryFiles::snapshot(const QString &folder)
{
    CacheEntryFiles files;
    const QFileInfoList found = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : found) {
        if (!isIndex(file))
            files.m_entries.append({file.fileName(), file.birthTime(), file.lastModified()});
    }
    return files;
}

bool CacheEntryFiles::goneFrom(const QString &folder) const
{
    const QDir dir(folder);
    for (const Entry &entry : m_entries) {
        const QFileInfo now(dir.filePath(entry.name));
        if (!now.exists())
            continue;
        // Same name, other file: the old entry went and a new one came.
        const bool replaced = (entry.born.isValid() && now.birthTime() != entry.born)
                || now.lastModified() != entry.modified;
        if (!replaced)
            return false;
    }
    return true;
}
