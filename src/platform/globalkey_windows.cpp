#include "platform/globalkey.h"

#include "core/logging.h"
#include "platform/hotkey_windows.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QKeySequence>

namespace {

// The id of the client's one hot key, in the range applications own.
constexpr int HotKeyId = 0x4251;

} // namespace

// A hot key of the thread that runs the event loop: its WM_HOTKEY, posted to
// no window, passes the loop's native event filters only.
class GlobalKey::Grab : public QAbstractNativeEventFilter
{
public:
    Grab(GlobalKey *owner, Qt::Key key)
        : m_owner(owner)
        , m_key(key)
    {
    }
    ~Grab() override { release(); }

    bool isHeld() const { return m_held; }

    bool hold()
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
            qCWarning(lcKeys).noquote() << "Windows refused" << name << "as a hot key (error"
                                        << GetLastError() << "); the tray still brings the game back";
            return false;
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_held = true;
        qCInfo(lcKeys).noquote() << "Holding" << name << "as a hot key";
        return true;
    }

    void release()
    {
        if (!m_held)
            return;
        m_held = false;
        QCoreApplication::instance()->removeNativeEventFilter(this);
        releaseHotKey(HotKeyId);
        qCInfo(lcKeys).noquote() << "Gave" << QKeySequence(m_key).toString() << "back to the desktop";
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "windows_generic_MSG" || !isHotKeyMessage(*static_cast<const MSG *>(message), HotKeyId))
            return false;
        // From the event loop: the receiver may give the key back, which
        // removes this filter.
        QMetaObject::invokeMethod(m_owner, &GlobalKey::pressed, Qt::QueuedConnection);
        return true;
    }

private:
    GlobalKey *m_owner;
    Qt::Key m_key;
    bool m_held = false;
};

GlobalKey::GlobalKey(Qt::Key key, QObject *parent)
    : QObject(parent)
    , m_grab(std::make_unique<Grab>(this, key))
{
}

GlobalKey::~GlobalKey() = default;

bool GlobalKey::hold()
{
    return m_grab->hold();
}

void GlobalKey::release()
{
    m_grab->release();
}

bool GlobalKey::isHeld() const
{
    return m_grab->isHeld();
}
