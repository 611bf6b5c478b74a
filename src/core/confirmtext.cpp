#include "core/confirmtext.h"

using namespace Qt::StringLiterals;

bool isConfirmText(const QString &text, const QLocale &locale)
{
    // The length is that of the typed text, in UTF-16 units.
    return text.size() == 3 && locale.toLower(text) == u"yes"_s;
}
