/*
 * Injects one script into every document of a page, subframes included, and hears back from it
 * through a web channel in the same script world. Construction registers this object on the
 * channel and installs the script; new marks install it anew. Calls that arrive over the channel
 * leave as signals.
 */
#include "browser/navigationbridge.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

using namespace Qt::StringLiterals;

namespace {

const auto ScriptName = u"quelvard-navigation-bridge"_s;

QString resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Missing built-in resource %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// The same for every page and frame: read once.
const QString &channelLibrary()
{
    static const QString text = resourceText(u":/qtwebchannel/qwebchannel.js"_s);
    return text;
}

const QString &frameScript()
{
    static const QString text = resourceText(u":/browser/navigationbridge.js"_s);
    return text;
}

} // namespace

NavigationBridge::NavigationBridge(QWebEnginePage *page, quint32 world)
    : QObject(page)
    , m_page(page)
    , m_channel(new QWebChannel(this))
    , m_world(world)
{
    m_channel->registerObject(u"navigationBridge"_s, this);
    page->setWebChannel(m_channel, world);
    installScript();
}

void NavigationBridge::setWebAddressMarks(const QStringList &marks)
{
    m_webAddressMarks = marks;
    installScript();
}

void NavigationBridge::installScript()
{
    // The collection holds its own copy of a script, so new marks need a new script. Without
    // removing the old one by name first, both would run in each new document.
    for (const QWebEngineScript &old : m_page->scripts().find(ScriptName))
        m_page->scripts().remove(old);

    // JSON is also a valid script literal: no mark can break out of it.
    const auto literal = [](const QStringList &list) {
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
    };
    const QString settings = u"\nvar WEB_MARKS = "_s + literal(m_webAddressMarks) + u";\n"_s;

    QWebEngineScript script;
    script.setName(ScriptName);
    script.setWorldId(m_world);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    // One script, run in this order: the library and WEB_MARKS exist before the frame script's own
    // code runs. Marks a and b give var WEB_MARKS = ["a","b"]; no marks give an empty array.
    script.setSourceCode(channelLibrary() + settings + frameScript());
    m_page->scripts().insert(script);
}

void NavigationBridge::report(const QString &address, bool isMainFrame, const QString &senderOrigin)
{
    emit navigationSeen(address, isMainFrame, QUrl(senderOrigin));
}
