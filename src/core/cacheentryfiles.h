#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The entry files of the engine's disk HTTP cache at one moment. The engine
// clears its cache asynchronously and, before Qt 6.7, says nothing when it is
// done; the clear is done once every entry that existed when it began is
// gone. The index files stay, and a running game may write new entries
// (under the same names, too) in the meantime.
class CacheEntryFiles
{
public:
    // The entry folder of the cache kept under a profile's cache path.
    static QString entryFolder(const QString &cachePath);

    // The entries in `folder` now; none when the folder does not exist.
    static CacheEntryFiles snapshot(const QString &folder);

    // True when no entry of this snapshot is left in `folder`: each one is
    // deleted or replaced by a file written after it.
    bool goneFrom(const QString &folder) const;

    qsizetype size() const { return m_entries.size(); }

private:
    struct Entry
    {
        QString name;
        QDateTime born;
        QDateTime modified;
    };
    QList<Entry> m_entries;
};
