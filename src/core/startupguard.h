#pragma once

#include <QString>

#include <functional>

// Runs the client and returns its exit status. An exception that escapes is
// reported, with its text for a standard exception and an empty text for
// anything else, and becomes status 1: a failed start is not a success.
int runGuarded(const std::function<int()> &run, const std::function<void(const QString &)> &report);
