#include "platform/globalkey.h"

#include "core/logging.h"
#include "platform/hotkey_windows.h"

#include <QCoreApplication>
#include <QKeySequence>

namespace {

// The id of the client's one hot key, in the range applications own.
constexpr int HotKeyId = 0x4251;

} // namespace

// A hot key of the thread that runs the event loop: its WM_HOTKEY, posted to
// no window, passes the loop's native event filters only. The id is all the
// system holds for it.
struct GlobalKey::Grab
{
};

GlobalKey::GlobalKey(Qt::Key key, QObject *parent)
    : QObject(parent)
    , m_key(key)
{
}

GlobalKey::~GlobalKey()
{
    release();
}

bool GlobalKey::hold()
{
    if (m_held)
        return true;
    const QString name = QKeySequence(m_key).toString();
    const UINT virtualKey = functionVirtualKey(m_key - Qt::Key_F1 + 1);
    if (virtualKey == 0) {
        qCWarning(lcKeys).noquote() << name << "is not a function key: not taken from the desktop";
        return false;
    }
    switch (holdHotKey(HotKeyId, virtualKey)) {
    case HotKeyHold::Held:
        break;
    case HotKeyHold::Taken:
        qCInfo(lcKeys).noquote() << "Another program holds" << name
                                 << "as a hot key: it works in the client's windows only;"
                                    " the tray still brings the game back";
        return false;
    case HotKeyHold::Refused:
        qCWarning(lcKeys).noquote() << "Windows refused" << name << "as a hot key (error" << GetLastError()
                                    << "); the tray still brings the game back";
        return false;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_held = true;
    qCInfo(lcKeys).noquote() << "Holding" << name << "as a hot key";
    return true;
}

void GlobalKey::release()
{
    if (!m_held)
        return;
    m_held = false;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    releaseHotKey(HotKeyId);
    qCInfo(lcKeys).noquote() << "Gave" << QKeySequence(m_key).toString() << "back to the desktop";
}

bool GlobalKey::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type != "windows_generic_MSG" || !isHotKeyMessage(*static_cast<const MSG *>(message), HotKeyId))
        return false;
    // From the event loop: the receiver may give the key back, which
    // removes this filter.
    QMetaObject::invokeMethod(this, &GlobalKey::pressed, Qt::QueuedConnection);
    return true;
}
