#include "core/mediatypes.h"

using namespace Qt::StringLiterals;

QList<UnplayableMedia> unplayableMedia(int major, int minor)
{
    if (major > 6 || (major == 6 && minor >= 8))
        return {};
    QList<UnplayableMedia> refused;
    // A bare Ogg type is answered for Vorbis, which is what it holds in games.
    for (const QString &container : {u"audio/ogg"_s, u"application/ogg"_s, u"video/ogg"_s}) {
        refused.append({container, u"vorbis"_s});
        refused.append({container, QString()});
    }
    return refused;
}
