/*
 * Wraps one call in handlers ordered from specific to general, so that a standard exception keeps
 * its text.
 */
#include "core/startupguard.h"

#include <exception>

int runGuarded(const std::function<int()> &run, const std::function<void(const QString &)> &report)
{
    try {
        return run();
    } catch (const std::exception &error) {
        report(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        report(QString());
    }
    return 1;
}
