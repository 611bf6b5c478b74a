#include "core/engineargs.h"

using namespace Qt::StringLiterals;

QStringList backgroundThrottlingSwitches()
{
    return {
        u"--disable-background-timer-throttling"_s,
        u"--disable-renderer-backgrounding"_s,
        u"--disable-backgrounding-occluded-windows"_s,
    };
}

QStringList engineArguments(const QStringList &appArguments)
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
    for (const QString &engineSwitch : backgroundThrottlingSwitches()) {
        if (!engineSide.contains(engineSwitch))
            arguments.append(engineSwitch);
    }
    return arguments;
}

EngineCommandLine::EngineCommandLine(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    for (const QString &argument : engineArguments(arguments))
        m_storage.push_back(argument.toLocal8Bit());
    for (QByteArray &argument : m_storage)
        m_pointers.push_back(argument.data());
    m_pointers.push_back(nullptr);
    m_argc = int(m_storage.size());
}
