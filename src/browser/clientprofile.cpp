#include "browser/clientprofile.h"

#include "core/logging.h"
#include "core/mediatypes.h"
#include "platform/openfiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <chrono>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxProfileSlots = 16;
// How long the end of a run waits for the engine to close the profile's
// cookie database; a few milliseconds as a rule.
constexpr std::chrono::milliseconds LetGoTimeout{10000};

// The page's world script that answers canPlayType as the engine plays.
QWebEngineScript mediaTruthScript()
{
    QJsonArray refused;
    for (const UnplayableMedia &media : unplayableMedia(QT_VERSION_MAJOR, QT_VERSION_MINOR))
        refused.append(QJsonArray{media.container, media.codec});
    QFile file(u":/browser/mediatruth.js"_s);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The client's resource %s is missing", qPrintable(file.fileName()));
    QWebEngineScript script;
    script.setName(u"media-truth"_s);
    // In the page's own world, the only one whose canPlayType its scripts
    // call, and before any of them.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    // A parameter, not a global the page could trip over; JSON is also a
    // valid script literal.
    script.setSourceCode(u"(function (REFUSED_MEDIA) {\n"_s + QString::fromUtf8(file.readAll()) + u"\n})("_s
                         + QString::fromUtf8(QJsonDocument(refused).toJson(QJsonDocument::Compact)) + u");\n"_s);
    return script;
}

} // namespace

ClientProfile::ClientProfile(QObject *parent)
    : QObject(parent)
{
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dataDir);
    for (int slot = 0; slot < MaxProfileSlots && !m_lock; ++slot) {
        auto lock = std::make_unique<QLockFile>(dataDir + u"/profile-%1.lock"_s.arg(slot));
        lock->setStaleLockTime(0); // a crashed client's lock is recognised by its dead pid
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            m_slot = slot;
        }
    }
    if (!m_lock)
        throw std::runtime_error("Every browser profile is in use by another running client.");

    const QString storageName = m_slot == 0 ? u"default"_s : u"default-%1"_s.arg(m_slot);
    m_profile = new QWebEngineProfile(storageName, this);
    m_profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    // The client's language, whatever the system's locale.
    m_profile->setHttpAcceptLanguage(u"zh-CN,zh;q=0.9"_s);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The page's own rule answers every request, as before 6.8: no answer is
    // remembered for the next one.
    m_profile->setPersistentPermissionsPolicy(QWebEngineProfile::PersistentPermissionsPolicy::AskEveryTime);
#endif

    // A frame of another site than the page it is in (an ad) keeps and sends
    // no cookies, as browsers now do: it cannot follow the player across
    // runs. The pages' own cookies (the login, a sign-in provider's while
    // the launcher shows it) are first-party and kept.
    m_profile->cookieStore()->setCookieFilter(
        [](const QWebEngineCookieStore::FilterRequest &request) { return !request.thirdParty; });

    QWebEngineSettings *settings = m_profile->settings();
    // Unknown schemes would otherwise be handed to the desktop (xdg-open).
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    // Windows open on the player's gesture only; a page that may open them
    // without one (the launcher's, for its link buttons) says so itself.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    m_profile->scripts()->insert(mediaTruthScript());
}

void ClientProfile::layerCanvases()
{
    // :where() weighs nothing, so a page's own will-change for its canvases
    // still decides. A constructed sheet, not a <style> element: a page's
    // policy that refuses inline styles (and reports them) does not apply.
    QWebEngineScript script;
    script.setName(u"canvas-layers"_s);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(u"{\n"
                         "    const sheet = new CSSStyleSheet();\n"
                         "    sheet.replaceSync(':where(canvas) { will-change: transform; }');\n"
                         "    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];\n"
                         "}\n"_s);
    m_profile->scripts()->insert(script);
}

ClientProfile::~ClientProfile()
{
    const QFileInfo cookies(QDir(m_profile->persistentStoragePath()).filePath(u"Cookies"_s));
    delete m_profile;
    // The engine writes the cookies it still holds (the login among them)
    // and closes their database on its network thread, which may not have
    // got to it yet: the process must not end before that, and the slot
    // stays taken until then.
    const QDeadlineTimer deadline(LetGoTimeout);
    while (isOpenInThisProcess(cookies.filesystemFilePath()).value_or(false)) {
        if (deadline.hasExpired()) {
            qCWarning(lcProfile, "The web engine had not closed %s after %d s: its last cookies may be lost.",
                      qUtf8Printable(cookies.filePath()), int(LetGoTimeout.count() / 1000));
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(5);
    }
}
