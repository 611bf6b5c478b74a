#pragma once

#include "core/windowgrants.h"

#include <QHash>
#include <QList>
#include <QWebEnginePage>
#include <QWebEngineScript>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

#include <functional>
#include <memory>
#include <optional>

class ClientProfile;
class MainFrameGuard;
class NavigationBridge;
class PageDialogs;

// A page of the client: the operations and events the windows steer pages with.
//
// Scripts of the client's own run in an isolated world, so a page's scripts
// cannot see or tamper with them; runScript() runs in the page's own world, as
// the page's scripts would.
class WebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    static constexpr quint32 ClientWorld = QWebEngineScript::UserWorld + 1;

    explicit WebPage(ClientProfile &profile, QObject *parent = nullptr);
    ~WebPage() override;

    // Every page of the client that exists now, oldest first.
    static const QList<WebPage *> &livePages();

    // What the page is shown as: a pop-up downloads as a browser does.
    enum class Kind { Window, Popup };
    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }

    ClientProfile &clientProfile() const { return m_clientProfile; }

    // Starts loading `address` as given; returns at once. Text that is not an
    // absolute address shows a page saying it cannot be opened.
    void navigate(const QString &address);
    // Loads `failed` again after its load failed, and reload() the current
    // document; neither ends the page's being left unattended.
    void retry(const QUrl &failed);
    void reload();
    void stop();
    void exitFullScreen();
    QString currentAddress() const;
    bool isBusy() const { return m_busy; }

    // Runs `script` in the page; a failing script has no effect.
    void runScript(const QString &script);
    // Runs `script` in the client's world, then `done` with its value,
    // unless the page has gone by then.
    using ClientScriptDone = std::function<void(const QVariant &value)>;
    void runClientScript(const QString &script, ClientScriptDone done = {});
    // Runs `expression` in the client's world and reports, once, what it
    // comes to: its value, or what a promise settles to. Not fulfilled when
    // the document cannot run it (no client channel, an error page), the
    // expression throws or rejects, or another document loads first; never
    // reported when the document hangs.
    using ScriptDone = std::function<void(bool fulfilled, const QVariant &value)>;
    void runAsyncScript(const QString &expression, ScriptDone done);

    // Hides the page's scroll bars (root element or body, by the page's
    // mode), then calls `done`, unless the page has gone by then.
    void applyOverflowRule(std::function<void()> done = {});

    // Web addresses that hold one of `marks` are reported too, with the
    // document that made them.
    void setReportedWebAddressMarks(const QStringList &marks);
    // Where the main frame may go, and who acts on its navigations.
    MainFrameGuard *guard() const { return m_guard; }

    // The page's JavaScript dialogs.
    PageDialogs *dialogs() const { return m_dialogs; }

    // Runs the client's `script`, which opens `address` in a new window
    // without the player's gesture. The page may open that one window, once,
    // from the document that is shown now, until the script has run: an
    // ad's window asked for meanwhile, or a script held up until another
    // document loads, opens nothing.
    void runWindowScript(const QString &script, const QUrl &address);
    // Whether a window request may open: on the player's gesture, or with
    // the grant one of the client's window scripts made for `requested`
    // (used up), or when the page never ran one (its engine setting alone
    // decides).
    bool takeWindowGrant(const QUrl &requested, bool userInitiated);

    // What a page may ask for: requests are denied unless allowed here.
    enum class Permission { MouseLock, Geolocation };
    void allowPermission(Permission permission) { m_allowedPermissions.append(permission); }

signals:
    // A navigation is about to start: its address as the page wrote it,
    // whether the page itself (not a frame) navigates, and the document that
    // started it where that is known (empty otherwise). Addresses the engine
    // does not load itself are reported too, although no navigation follows.
    void beforeNavigate(const QString &address, bool isMainFrame, const QUrl &sender);
    // The client asked for a load (navigate, retry, reload); sent before
    // the engine has it.
    void loadAsked();
    // The top-level document finished loading successfully.
    void documentComplete();
    // Any load ended, whether it succeeded, failed or was stopped.
    void loadEnded();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
                          QString *result) override;

private:
    static inline QList<WebPage *> s_livePages;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    void answerPermission(QWebEnginePermission permission);
#else
    void answerPermission(const QUrl &origin, Feature feature);
#endif
    // The window scripts' grants end with the document they were for.
    void endWindowGrants();
    void followWindowGrants();
    void startLoad(const QUrl &url);
    void settleScript(int id, bool fulfilled, const QVariant &value);
    void abandonScripts();

    ClientProfile &m_clientProfile;
    NavigationBridge *m_bridge;
    QHash<int, ScriptDone> m_pendingScripts;
    int m_lastScriptId = 0;
    QList<Permission> m_allowedPermissions;
    MainFrameGuard *m_guard;
    PageDialogs *m_dialogs;
    Kind m_kind = Kind::Window;
    bool m_busy = false;
    WindowGrants m_windowGrants;
    // Set by the first window script: from then on the grants decide.
    bool m_windowGrantsInUse = false;
    // Script callbacks still pending when the page goes are called during its
    // destruction; they check this first.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
