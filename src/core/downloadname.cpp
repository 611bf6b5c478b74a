#include "core/downloadname.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace DownloadName {

namespace {

// Longer than this after the last dot, it is part of the name, not a type.
constexpr qsizetype MaxExtensionBytes = 32;
constexpr int MaxNumber = 9999;

// Marks that change the order in which a name is shown: "invoice\u202Efdp.sh"
// reads as "invoicehs.pdf".
bool isBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

bool isUnwanted(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return isBidiControl(c);
    }
}

QString withoutUnwanted(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (!isUnwanted(QChar::surrogateToUcs4(ch, text[i + 1])))
                kept.append(text.sliced(i, 2));
            ++i;
        } else if (!ch.isSurrogate() && !isUnwanted(ch.unicode())) {
            // A lone surrogate is no character and has no UTF-8 form.
            kept.append(ch);
        }
    }
    return kept;
}

bool isTrimmed(QChar ch)
{
    return ch == u'.' || ch.isSpace();
}

QStringView trimmedEnd(QStringView text)
{
    while (!text.isEmpty() && isTrimmed(text.back()))
        text.chop(1);
    return text;
}

QStringView trimmed(QStringView text)
{
    while (!text.isEmpty() && isTrimmed(text.front()))
        text = text.sliced(1);
    return trimmedEnd(text);
}

qsizetype utf8Size(QStringView text)
{
    return text.toUtf8().size();
}

// The longest start of `text` within `bytes` that ends between two characters
// as a reader sees them (a letter and its accents stay together).
QStringView cut(QStringView text, qsizetype bytes)
{
    if (utf8Size(text) <= bytes)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype end = 0;
    qsizetype used = 0;
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        used += utf8Size(text.sliced(end, next - end));
        if (used > bytes)
            break;
        end = next;
    }
    return text.first(end);
}

// `name` with `marker` before its extension, cut to MaxBytes.
QString fitted(QStringView name, QStringView marker = {})
{
    QStringView stem = name;
    QStringView extension;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0 && utf8Size(name.sliced(dot)) <= MaxExtensionBytes) {
        stem = name.first(dot);
        extension = name.sliced(dot);
    }
    const qsizetype budget = MaxBytes - utf8Size(extension) - utf8Size(marker);
    if (utf8Size(stem) > budget) {
        // What the cut leaves at the end may be a blank or a dot.
        stem = trimmedEnd(cut(stem, budget));
        if (stem.isEmpty())
            stem = Fallback;
    }
    QString result;
    result.reserve(stem.size() + marker.size() + extension.size());
    return result.append(stem).append(marker).append(extension);
}

} // namespace

QString cleaned(const QString &suggested)
{
    QString text = withoutUnwanted(suggested);
    text.replace(u'\\', u'/');
    // The last part with a name in it: "a/../.." leaves "a", "../.." nothing.
    const QList<QStringView> parts = QStringView(text).split(u'/', Qt::SkipEmptyParts);
    for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
        const QStringView name = trimmed(*part);
        if (!name.isEmpty())
            return fitted(name);
    }
    return Fallback.toString();
}

QString unique(const QString &name, const std::function<bool(const QString &)> &taken)
{
    if (!taken(name))
        return name;
    for (int n = 1; n <= MaxNumber; ++n) {
        const QString candidate = fitted(name, u" (%1)"_s.arg(n));
        if (!taken(candidate))
            return candidate;
    }
    return {};
}

bool isTakenIn(const QString &folder, const QString &name)
{
    const QFileInfo entry(QDir(folder).filePath(name));
    return entry.exists() || entry.isSymLink();
}

} // namespace DownloadName
