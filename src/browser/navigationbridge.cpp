#include "browser/navigationbridge.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

using namespace Qt::StringLiterals;

namespace {

QString resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Missing built-in resource %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

} // namespace

NavigationBridge::NavigationBridge(QWebEnginePage *page, quint32 world)
    : QObject(page)
{
    auto *channel = new QWebChannel(this);
    channel->registerObject(u"navigationBridge"_s, this);
    page->setWebChannel(channel, world);

    QWebEngineScript script;
    script.setName(u"quelvard-navigation-bridge"_s);
    script.setWorldId(world);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(resourceText(u":/qtwebchannel/qwebchannel.js"_s)
                         + resourceText(u":/browser/navigationbridge.js"_s));
    page->scripts().insert(script);
}

void NavigationBridge::report(const QString &address, bool isMainFrame, const QString &senderOrigin)
{
    emit navigationSeen(address, isMainFrame, QUrl(senderOrigin));
}
