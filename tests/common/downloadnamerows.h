#pragma once

#include <QList>
#include <QString>

// Names a server may send and the name the client saves under: the naming
// rule's own table and a real download both go through these.
struct DownloadNameRow
{
    const char *name;
    QString sent;
    QString saved;
};

inline QList<DownloadNameRow> downloadNameRows()
{
    using namespace Qt::StringLiterals;
    return {
        {"traversal to a dotfile", u"../.bash_aliases"_s, u"bash_aliases"_s},
        {"traversal into folders that do not exist", u"../.config/autostart/x.desktop"_s, u"x.desktop"_s},
        {"traversal far up", u"../../../../tmp/x"_s, u"x"_s},
        {"bidi override hiding the extension", u"invoice\u202Efdp.sh"_s, u"invoicefdp.sh"_s},
        // 246 bytes at most: 255 less the engine's ".download" while it writes.
        {"long ASCII name keeps its extension", u"a"_s.repeated(300) + u".bin"_s, u"a"_s.repeated(242) + u".bin"_s},
    };
}
