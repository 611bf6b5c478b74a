#include "browser/clientprofile.h"

#include "browser/popupbrowserwindow.h"
#include "browser/webpage.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxProfileSlots = 16;

bool isWebAddress(const QUrl &url)
{
    return url.scheme() == u"http"_s || url.scheme() == u"https"_s;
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

    QWebEngineSettings *settings = m_profile->settings();
    // Unknown schemes would otherwise be handed to the desktop (xdg-open).
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
}

ClientProfile::~ClientProfile()
{
    // Pages must go before their profile.
    for (const QPointer<PopupBrowserWindow> &popup : std::as_const(m_popups))
        delete popup.data();
}

void ClientProfile::openPopup(QWebEngineNewWindowRequest &request)
{
    if (!isWebAddress(request.requestedUrl()))
        return;
    auto *window = new PopupBrowserWindow(*this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_popups.removeAll(nullptr);
    m_popups.append(window);
    request.openIn(window->page());
    window->show();
    emit popupOpened(window);
}

QList<PopupBrowserWindow *> ClientProfile::popups() const
{
    QList<PopupBrowserWindow *> windows;
    for (const QPointer<PopupBrowserWindow> &popup : m_popups) {
        if (popup)
            windows.append(popup.data());
    }
    return windows;
}
