/*
 * Prepares what a page's dialog shows: its message and default text, cut to a limit and repaired,
 * and the name of whoever asks.
 */
#include "core/dialogtext.h"

#include "core/pagesecurity.h"

using namespace Qt::StringLiterals;

QString boundedText(QStringView text, qsizetype limit, QStringView mark)
{
    const bool cut = text.size() > limit;
    // Room for the mark comes out of the limit: six units with limit 5 and a one-unit mark keep
    // four, or three if the cut would split a pair.
    qsizetype end = cut ? qMax<qsizetype>(0, limit - mark.size()) : text.size();
    // Ending between the halves of a pair would leave half a character.
    if (cut && end > 0 && text[end - 1].isHighSurrogate() && text[end].isLowSurrogate())
        --end;
    QString result;
    result.reserve(end + (cut ? mark.size() : 0));
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < end && text[i + 1].isLowSurrogate()) {
            result.append(c);
            result.append(text[++i]);
        } else if (c.isSurrogate()) {
            result.append(QChar::ReplacementCharacter);
        } else {
            result.append(c);
        }
    }
    // A mark longer than the limit is cut too, so the result never exceeds it.
    if (cut)
        result.append(mark.left(limit));
    return result;
}

QString shownDialogMessage(QStringView message)
{
    const QChar ellipsis = DialogText::Ellipsis;
    return boundedText(message, DialogText::MaxMessage, QStringView(&ellipsis, 1));
}

QString shownDialogDefault(QStringView defaultText)
{
    return boundedText(defaultText, DialogText::MaxDefault);
}

QString dialogSpeaker(const QUrl &frameOrigin, const QUrl &pageUrl)
{
    if (!frameOrigin.host().isEmpty())
        return shownOrigin(frameOrigin);
    // The asking frame has no host here, so the page is named only as its container.
    if (!pageUrl.host().isEmpty())
        return u"%1 中嵌入的内容"_s.arg(shownOrigin(pageUrl));
    return u"此网页中嵌入的内容"_s;
}
