#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

// What of a page's dialog reaches the client's widgets. A page decides the
// text's length, so it is cut before any widget lays it out: a message of
// millions of characters would take the client's memory with it.
namespace DialogText {

// The longest message shown; what is cut ends in Ellipsis.
inline constexpr qsizetype MaxMessage = 2000;
// The longest text a prompt offers to edit; cut without a mark, since the
// player may send it back as it stands.
inline constexpr qsizetype MaxDefault = 2000;
inline constexpr QChar Ellipsis = u'…';

} // namespace DialogText

// `text` in at most `limit` UTF-16 units, `mark` included when it is cut.
// The result is valid UTF-16: a cut never splits a surrogate pair, and a
// lone surrogate of the page's becomes U+FFFD.
QString boundedText(QStringView text, qsizetype limit, QStringView mark = {});

QString shownDialogMessage(QStringView message);
QString shownDialogDefault(QStringView defaultText);

// Whom a dialog names as the one that shows it. The engine gives the asking
// frame's origin; a frame without one of its own (a sandboxed frame, a data:
// or blank document) has no host, and then the page that holds it is named
// as holding it: never as the page itself, which did not ask.
QString dialogSpeaker(const QUrl &frameOrigin, const QUrl &pageUrl);
