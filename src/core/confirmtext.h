#pragma once

#include <QLocale>
#include <QString>

// Whether `text` confirms a cache clean: exactly three characters whose
// lower-case form in `locale` is "yes". A blank, a full-width letter or a
// fourth character does not count.
bool isConfirmText(const QString &text, const QLocale &locale = QLocale::system());
