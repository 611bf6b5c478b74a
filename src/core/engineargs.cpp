/*
 * Assembles the argument list that carries switches past the marker to the web engine, adding
 * those not already given there. engineArguments does this on string lists; EngineCommandLine
 * converts argv to that form, calls it and keeps the result as argc and argv.
 */
#include "core/engineargs.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QStringList backgroundThrottlingSwitches()
{
    return {
        u"--disable-background-timer-throttling"_s,
        u"--disable-renderer-backgrounding"_s,
        u"--disable-backgrounding-occluded-windows"_s,
    };
}

QStringList softwarePaintingSwitches()
{
    return {
        u"--disable-gpu-compositing"_s,
        u"--disable-accelerated-2d-canvas"_s,
    };
}

namespace {

QStringView switchName(const QString &engineSwitch)
{
    const qsizetype equals = engineSwitch.indexOf(u'=');
    // The view points into the given string, which must outlive it.
    return equals < 0 ? QStringView(engineSwitch) : QStringView(engineSwitch).left(equals);
}

} // namespace

QStringList engineArguments(const QStringList &appArguments, bool softwarePainting,
                            const QStringList &clientSwitches)
{
    QStringList arguments = appArguments;
    const QString marker = QString::fromUtf16(WebEngineArgsMarker);
    qsizetype markerIndex = arguments.indexOf(marker);
    if (markerIndex < 0) {
        arguments.append(marker);
        markerIndex = arguments.size() - 1;
    }

    // Only what follows the marker reaches the engine, so a switch given
    // before it does not count as present.
    const QStringList engineSide = arguments.mid(markerIndex + 1);
    QStringList wanted = backgroundThrottlingSwitches();
    if (softwarePainting)
        wanted += softwarePaintingSwitches();
    wanted += clientSwitches;
    for (const QString &engineSwitch : std::as_const(wanted)) {
        const QStringView name = switchName(engineSwitch);
        // Names alone are compared: a given "--lang=en" keeps "--lang=zh-CN" from being added.
        const bool given = std::any_of(engineSide.cbegin(), engineSide.cend(),
                                       [name](const QString &there) { return switchName(there) == name; });
        if (!given)
            arguments.append(engineSwitch);
    }
    return arguments;
}

EngineCommandLine::EngineCommandLine(int argc, char **argv, bool softwarePainting,
                                     const QStringList &clientSwitches)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    for (const QString &argument : engineArguments(arguments, softwarePainting, clientSwitches))
        m_storage.push_back(argument.toLocal8Bit());
    // Pointers are taken once m_storage is full; it must not change afterwards, since they lead
    // into its buffers.
    for (QByteArray &argument : m_storage)
        m_pointers.push_back(argument.data());
    // The closing null ends argv as C expects and is not counted in m_argc.
    m_pointers.push_back(nullptr);
    m_argc = int(m_storage.size());
}
