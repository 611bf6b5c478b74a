#include "platform/globalkey.h"

#include "core/logging.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeySequence>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

template<typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

constexpr xcb_keysym_t KeySymF1 = 0xffbe;
constexpr xcb_keysym_t KeySymNumLock = 0xff7f;
constexpr int FunctionKeys = 35;
constexpr uint8_t BadAccess = 10;

xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The key codes the keyboard sends for `symbol`, in any of its levels.
std::vector<xcb_keycode_t> keyCodesOf(xcb_connection_t *connection, xcb_keysym_t symbol)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const ReplyPtr<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, uint8_t(count)), nullptr),
        &std::free);
    std::vector<xcb_keycode_t> codes;
    if (!mapping)
        return codes;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    for (int code = 0; code < count; ++code) {
        for (int level = 0; level < perCode; ++level) {
            if (symbols[code * perCode + level] == symbol) {
                codes.push_back(xcb_keycode_t(setup->min_keycode + code));
                break;
            }
        }
    }
    return codes;
}

// The modifier Num Lock is mapped to (Mod2 on most keyboards); 0 when none.
uint16_t numLockMask(xcb_connection_t *connection)
{
    const std::vector<xcb_keycode_t> numLock = keyCodesOf(connection, KeySymNumLock);
    const ReplyPtr<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr),
        &std::free);
    if (!mapping || numLock.empty())
        return 0;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code != 0 && std::find(numLock.begin(), numLock.end(), code) != numLock.end())
                return uint16_t(1U << modifier);
        }
    }
    return 0;
}

} // namespace

// Passive grabs of the key on every screen's root window, once for each
// state of the lock keys: X matches a grab's modifiers exactly, so a plain
// grab would miss the key with Caps Lock or Num Lock on.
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
        const int number = m_key - Qt::Key_F1 + 1;
        if (number < 1 || number > FunctionKeys) {
            qCWarning(lcKeys).noquote() << name << "is not a function key: not taken from the desktop";
            return false;
        }
        m_connection = x11Connection();
        if (!m_connection) {
            qCInfo(lcKeys).noquote() << "This desktop (" << QGuiApplication::platformName()
                                     << ") offers no keys for the whole desktop:" << name
                                     << "works in the client's windows only; the tray still brings the game back";
            return false;
        }
        const std::vector<xcb_keycode_t> codes = keyCodesOf(m_connection, KeySymF1 + xcb_keysym_t(number - 1));
        if (codes.empty()) {
            qCInfo(lcKeys).noquote() << "The keyboard has no" << name << "key: not taken from the desktop";
            return false;
        }
        m_code = codes.front();
        const uint16_t numLock = numLockMask(m_connection);
        m_masks = {0, XCB_MOD_MASK_LOCK};
        if (numLock != 0)
            m_masks.insert(m_masks.end(), {numLock, uint16_t(numLock | XCB_MOD_MASK_LOCK)});

        m_roots.clear();
        for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); screen.rem;
             xcb_screen_next(&screen))
            m_roots.push_back(screen.data->root);
        std::vector<xcb_void_cookie_t> grabs;
        for (const xcb_window_t root : m_roots) {
            for (const uint16_t mask : m_masks)
                grabs.push_back(xcb_grab_key_checked(m_connection, 0, root, mask, m_code,
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
        uint8_t refusal = 0;
        for (const xcb_void_cookie_t grab : grabs) {
            const ReplyPtr<xcb_generic_error_t> error(xcb_request_check(m_connection, grab), &std::free);
            if (error && refusal == 0)
                refusal = error->error_code;
        }
        if (refusal != 0) {
            ungrab();
            if (refusal == BadAccess)
                qCInfo(lcKeys).noquote() << "Another program holds" << name
                                         << "on this desktop: it works in the client's windows only;"
                                            " the tray still brings the game back";
            else
                qCWarning(lcKeys).noquote() << "The X server refused" << name << "for the whole desktop (error"
                                            << refusal << "); the tray still brings the game back";
            return false;
        }
        qApp->installNativeEventFilter(this);
        m_held = true;
        qCInfo(lcKeys).noquote() << "Holding" << name << "for the whole desktop";
        return true;
    }

    void release()
    {
        if (!m_held)
            return;
        m_held = false;
        qApp->removeNativeEventFilter(this);
        ungrab();
        qCInfo(lcKeys).noquote() << "Gave" << QKeySequence(m_key).toString() << "back to the desktop";
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
        if (key->detail != m_code || std::find(m_roots.begin(), m_roots.end(), key->event) == m_roots.end())
            return false;
        // From the event loop: the receiver may give the key back, which
        // removes this filter.
        if (kind == XCB_KEY_PRESS)
            QMetaObject::invokeMethod(m_owner, &GlobalKey::pressed, Qt::QueuedConnection);
        return true;
    }

private:
    void ungrab()
    {
        for (const xcb_window_t root : m_roots) {
            for (const uint16_t mask : m_masks)
                xcb_ungrab_key(m_connection, m_code, root, mask);
        }
        xcb_flush(m_connection);
    }

    GlobalKey *m_owner;
    Qt::Key m_key;
    xcb_connection_t *m_connection = nullptr;
    xcb_keycode_t m_code = 0;
    std::vector<uint16_t> m_masks;
    std::vector<xcb_window_t> m_roots;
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
