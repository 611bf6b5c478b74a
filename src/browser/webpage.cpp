/*
 * Wraps one engine page: it loads addresses, runs scripts in the page's world or the client's, and
 * answers the engine's questions about navigations, permissions and dialogs. Scripts that may end
 * in a promise wait in a table under a number until the channel replies, the start fails or the
 * document goes. Window scripts take out a grant instead, and the engine's window setting stays on
 * while a grant is open. A load's start or the renderer's end clears both the waiting scripts and
 * the grants.
 */
#include "browser/webpage.h"

#include "browser/clientprofile.h"
#include "browser/mainframeguard.h"
#include "browser/navigationbridge.h"
#include "browser/pagedialogs.h"
#include "browser/scriptreplies.h"
#include "core/pagerules.h"
#include "core/pagesecurity.h"

#include <QWebEngineSettings>

#include <QWebChannel>

#include <optional>

using namespace Qt::StringLiterals;

WebPage::WebPage(ClientProfile &profile, QObject *parent)
    : QWebEnginePage(profile.profile(), parent)
    , m_clientProfile(profile)
    , m_bridge(new NavigationBridge(this, ClientWorld))
    , m_guard(new MainFrameGuard(this, m_bridge))
    , m_dialogs(new PageDialogs(this, profile))
{
    s_livePages.append(this);
    auto *replies = new ScriptReplies(this);
    m_bridge->channel()->registerObject(u"scriptReplies"_s, replies);
    connect(replies, &ScriptReplies::replied, this, &WebPage::settleScript);
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        m_busy = true;
        // Their document is going: no answer will come.
        abandonScripts();
        endWindowGrants();
    });
    // A renderer that dies starts no load by itself, so what waits on its document is settled here
    // too.
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] {
        abandonScripts();
        endWindowGrants();
    });
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // Cleared before the signals, so their receivers already see isBusy() as false;
        // loadEnded() comes before documentComplete().
        m_busy = false;
        emit loadEnded();
        if (ok)
            emit documentComplete();
    });
    connect(m_guard, &MainFrameGuard::beforeNavigate, this, &WebPage::beforeNavigate);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(this, &QWebEnginePage::permissionRequested, this, &WebPage::answerPermission);
#else
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &WebPage::answerPermission);
#endif
}

WebPage::~WebPage()
{
    *m_alive = false;
    // A dialog still waiting returns to nothing.
    delete m_dialogs;
    s_livePages.removeOne(this);
}

const QList<WebPage *> &WebPage::livePages()
{
    return s_livePages;
}

void WebPage::navigate(const QString &address)
{
    // Of the ways to load, only this one calls attend(); retry() and reload() leave it out, so a
    // page left unattended stays so.
    m_dialogs->attend();
    const QUrl url(address);
    if (url.isValid() && !url.isRelative()) {
        startLoad(url);
        return;
    }
    emit loadAsked();
    // The engine silently drops what is not an address; say so instead.
    setHtml(u"<!DOCTYPE html><meta charset=\"utf-8\"><title>无法打开</title>"
            "<body style=\"font-family:sans-serif;color:#ccc;background:#0e0905\">"
            "<p>无法打开这个地址：</p><p><code>%1</code></p>"_s.arg(address.toHtmlEscaped()));
}

void WebPage::retry(const QUrl &failed)
{
    startLoad(failed);
}

void WebPage::startLoad(const QUrl &url)
{
    emit loadAsked();
    load(url);
}

void WebPage::reload()
{
    emit loadAsked();
    triggerAction(QWebEnginePage::Reload);
}

void WebPage::stop()
{
    triggerAction(QWebEnginePage::Stop);
}

void WebPage::exitFullScreen()
{
    triggerAction(QWebEnginePage::ExitFullScreen);
}

QString WebPage::currentAddress() const
{
    return url().toString();
}

void WebPage::runScript(const QString &script)
{
    runJavaScript(script, QWebEngineScript::MainWorld);
}

void WebPage::runClientScript(const QString &script, ClientScriptDone done)
{
    // The callback holds its own share of the flag, so it can still read it once the page is gone,
    // and then skips `done`.
    runJavaScript(script, ClientWorld, [alive = m_alive, done = std::move(done)](const QVariant &value) {
        if (*alive && done)
            done(value);
    });
}

void WebPage::applyOverflowRule(std::function<void()> done)
{
    runClientScript(u"document.compatMode"_s, [this, done = std::move(done)](const QVariant &compatMode) {
        runClientScript(hideScrollBarsScript(isStandardsMode(compatMode.toString())), [done](const QVariant &) {
            if (done)
                done();
        });
    });
}

// Number and expression go in with one arg() call, so a "%1" inside `expression` is left as it is.
// It has to be an expression, not statements, since it follows a `return`.
void WebPage::runAsyncScript(const QString &expression, ScriptDone done)
{
    const int id = ++m_lastScriptId;
    m_pendingScripts.insert(id, std::move(done));
    // The answer comes back through the channel; the script's own value only
    // says whether it started.
    const QString script = uR"((function () {
    var objects = window.quelvardChannelObjects;
    if (!objects)
        return 'no channel';
    function reply(fulfilled, value) {
        objects.then(function (o) { o.scriptReplies.reply(%1, fulfilled, value === undefined ? null : value); });
    }
    try {
        Promise.resolve((function () { return (%2); })()).then(
            function (value) { reply(true, value); },
            function (error) { reply(false, String(error)); });
    } catch (error) {
        reply(false, String(error));
    }
    return 'started';
})())"_s.arg(QString::number(id), expression);
    // "no channel", or an empty value from a script that could not run, settles it as not
    // fulfilled at once. After "started" it waits for the channel's reply or the document's end,
    // even when the expression threw.
    runJavaScript(script, ClientWorld, [this, alive = m_alive, id](const QVariant &started) {
        if (*alive && started.toString() != u"started"_s)
            settleScript(id, false, started);
    });
}

// Settles an id at most once: take() gives an empty function for one already gone, so a reply that
// arrives after abandonScripts() does nothing.
void WebPage::settleScript(int id, bool fulfilled, const QVariant &value)
{
    // Taken out first: the callback may start another script.
    if (ScriptDone done = m_pendingScripts.take(id))
        done(fulfilled, value);
}

void WebPage::abandonScripts()
{
    // A copy of the ids, as callbacks may change the table. With 4 and 5 waiting, a script 6
    // started by the callback of 4 is not settled by this loop.
    const QList<int> ids = m_pendingScripts.keys();
    for (const int id : ids)
        settleScript(id, false, u"the document went away"_s);
}

void WebPage::setReportedWebAddressMarks(const QStringList &marks)
{
    m_bridge->setWebAddressMarks(marks);
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    return m_guard->accepts(url, type, isMainFrame);
}

// Qt 6.8 names a request's kind with QWebEnginePermission and deprecates
// the page's Feature, which is all Qt 6.4 has.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
namespace {

// Kinds without a match here come out empty and so are denied, whatever the page was allowed.
std::optional<WebPage::Permission> permissionOf(QWebEnginePermission::PermissionType type)
{
    switch (type) {
    case QWebEnginePermission::PermissionType::MouseLock: return WebPage::Permission::MouseLock;
    case QWebEnginePermission::PermissionType::Geolocation: return WebPage::Permission::Geolocation;
    default: return std::nullopt;
    }
}

} // namespace

void WebPage::answerPermission(QWebEnginePermission request)
{
    const std::optional<Permission> permission = permissionOf(request.permissionType());
    if (permission && m_allowedPermissions.contains(*permission))
        request.grant();
    else
        request.deny();
}
#else
namespace {

// As with the newer permission type, a feature not listed comes out empty and is denied.
std::optional<WebPage::Permission> permissionOf(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::MouseLock: return WebPage::Permission::MouseLock;
    case QWebEnginePage::Geolocation: return WebPage::Permission::Geolocation;
    default: return std::nullopt;
    }
}

} // namespace

void WebPage::answerPermission(const QUrl &origin, Feature feature)
{
    const std::optional<Permission> permission = permissionOf(feature);
    setFeaturePermission(origin, feature,
                         permission && m_allowedPermissions.contains(*permission)
                             ? PermissionGrantedByUser
                             : PermissionDeniedByUser);
}
#endif

void WebPage::runWindowScript(const QString &script, const QUrl &address)
{
    // The engine asks the setting when the request arrives, before the
    // script's answer.
    m_windowGrantsInUse = true;
    // The number names this grant, so that the callback releases the one made for its own script
    // when several overlap.
    const int grant = m_windowGrants.grant(address);
    followWindowGrants();
    runClientScript(script, [this, grant](const QVariant &) {
        m_windowGrants.release(grant);
        followWindowGrants();
    });
}

bool WebPage::takeWindowGrant(const QUrl &requested, bool userInitiated)
{
    // A page the client never opened windows from keeps the engine's
    // setting alone, which is off unless a window of the client turned it on.
    if (!m_windowGrantsInUse)
        return true;
    // Any verdict but Refused lets the window open. Taking may use up the grant, so the setting is
    // matched at once to what is left.
    const bool granted = m_windowGrants.take(requested, userInitiated) != WindowGrants::Verdict::Refused;
    followWindowGrants();
    return granted;
}

void WebPage::endWindowGrants()
{
    // This runs at every load start: without the check, a page that never ran a window script
    // would have its setting switched off, even where a window of the client had turned it on.
    if (!m_windowGrantsInUse)
        return;
    m_windowGrants.endAll();
    followWindowGrants();
}

void WebPage::followWindowGrants()
{
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, m_windowGrants.anyOpen());
}

void WebPage::javaScriptAlert(const QUrl &securityOrigin, const QString &message)
{
    m_dialogs->ask({PageQuestion::Kind::Alert, securityOrigin, message, {}, false});
}

bool WebPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &message)
{
    return m_dialogs->ask({PageQuestion::Kind::Confirm, securityOrigin, message, {}, false}).accepted;
}

bool WebPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &message,
                               const QString &defaultValue, QString *result)
{
    const PageAnswer answer =
        m_dialogs->ask({PageQuestion::Kind::Prompt, securityOrigin, message, defaultValue, false});
    // A declined prompt leaves `result` untouched, while accepted empty text is still written, so
    // the two stay distinct.
    if (answer.accepted && result)
        *result = answer.text;
    return answer.accepted;
}
