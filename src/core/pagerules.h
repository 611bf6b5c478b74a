#pragma once

#include <QString>

// Whether a document's compatMode names standards mode. Pages differ in the
// letter case they report, so the comparison ignores it.
bool isStandardsMode(const QString &compatMode);

// The script that hides a page's scroll bars: on the root element in standards
// mode, otherwise on the body (quirks-mode pages scroll the body).
QString hideScrollBarsScript(bool standardsMode);
