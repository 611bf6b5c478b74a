/*
 * Picks the script that hides scroll bars by document mode; the quirks variant tests
 * document.body, which is null until the body exists.
 */
#include "core/pagerules.h"

using namespace Qt::StringLiterals;

bool isStandardsMode(const QString &compatMode)
{
    return compatMode.compare(u"CSS1Compat"_s, Qt::CaseInsensitive) == 0;
}

QString hideScrollBarsScript(bool standardsMode)
{
    return standardsMode
        ? u"document.documentElement.style.overflow = 'hidden';"_s
        : u"if (document.body) document.body.style.overflow = 'hidden';"_s;
}
