#pragma once

#include <QString>

#include <optional>

// Whether this process holds `path` open, as the web engine holds a profile's
// databases until it has written and closed them. Empty where the system does
// not say (only Linux's /proc is read).
std::optional<bool> isOpenInThisProcess(const QString &path);
