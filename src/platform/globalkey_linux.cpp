/*
 * Takes one function key from an X11 desktop with passive grabs and turns its presses into
 * pressed(). hold() finds the key code and Num Lock's modifier, asks for a grab for each pair of
 * root window and lock state, and installs the native event filter only once all are granted. The
 * filter matches events against the code and roots kept in Grab, and release() ungrabs from the
 * same lists. m_held stands for filter and grabs together, so repeated calls of hold() or
 * release() change nothing.
 */
#include "platform/globalkey.h"

#include "core/logging.h"

#include <QGuiApplication>
#include <QKeySequence>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// xcb allocates replies and errors with malloc and leaves them to the caller, so they go back
// through free, not delete.
template<typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

constexpr xcb_keysym_t KeySymF1 = 0xffbe;
constexpr xcb_keysym_t KeySymNumLock = 0xff7f;
constexpr int FunctionKeys = 35;
constexpr uint8_t BadAccess = 10;

xcb_connection_t *x11Connection()
{
    // Qt's own connection, which stays Qt's to close. X reports a grabbed key to the client that
    // made the grab, so a connection of our own would keep the events out of Qt's event loop.
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The key codes the keyboard sends for `symbol`, in any of its levels.
std::vector<xcb_keycode_t> keyCodesOf(xcb_connection_t *connection, xcb_keysym_t symbol)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    // X key codes lie between 8 and 255, so the count is at most 248 and fits the uint8_t of the
    // request.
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
            // The table is flat, perCode entries for each key code from min_keycode on. With 4
            // entries a code and min_keycode 8, index 59 covers entries 236 to 239 and stands for
            // key code 67.
            if (symbols[code * perCode + level] == symbol) {
                codes.push_back(xcb_keycode_t(setup->min_keycode + code));
                // One match is enough; a symbol on several levels would otherwise list its code
                // twice.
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
            // Eight rows, one for each modifier bit in X's order from Shift to Mod5: a match in
            // row 4 gives 1 << 4 = 16, which is Mod2. Unused slots hold 0 and are skipped.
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
struct GlobalKey::Grab
{
    void ungrab() const
    {
        // Covers every pair, granted or not: X ignores an ungrab for a grab this client does not
        // have, so hold() can use it after a partial refusal.
        for (const xcb_window_t root : roots) {
            for (const uint16_t mask : masks)
                xcb_ungrab_key(connection, code, root, mask);
        }
        // Ungrab requests have no reply to wait for; without the flush they could sit in the
        // output buffer while the key stays taken.
        xcb_flush(connection);
    }

    xcb_connection_t *connection = nullptr;
    xcb_keycode_t code = 0;
    std::vector<uint16_t> masks;
    std::vector<xcb_window_t> roots;
};

GlobalKey::GlobalKey(Qt::Key key, QObject *parent)
    : QObject(parent)
    , m_key(key)
    , m_grab(std::make_unique<Grab>())
{
}

GlobalKey::~GlobalKey()
{
    // Goes through qApp when the key is held, so the application object must still exist then.
    release();
}

bool GlobalKey::hold()
{
    if (m_held)
        return true;
    const QString name = QKeySequence(m_key).toString();
    const int number = m_key - Qt::Key_F1 + 1;
    if (number < 1 || number > FunctionKeys) {
        qCWarning(lcKeys).noquote() << name << "is not a function key: not taken from the desktop";
        return false;
    }
    Grab &grab = *m_grab;
    grab.connection = x11Connection();
    if (!grab.connection) {
        qCInfo(lcKeys).noquote() << "This desktop (" << QGuiApplication::platformName()
                                 << ") offers no keys for the whole desktop:" << name
                                 << "works in the client's windows only; the tray still brings the game back";
        return false;
    }
    // The function keys' symbols are consecutive: F5 is number 5, so 0xffbe + 4 = 0xffc2.
    const std::vector<xcb_keycode_t> codes = keyCodesOf(grab.connection, KeySymF1 + xcb_keysym_t(number - 1));
    if (codes.empty()) {
        qCInfo(lcKeys).noquote() << "The keyboard has no" << name << "key: not taken from the desktop";
        return false;
    }
    // Where several keys carry the symbol, only the first one's code is grabbed.
    grab.code = codes.front();
    const uint16_t numLock = numLockMask(grab.connection);
    // With Num Lock on Mod2 (16) and Caps Lock's bit 2, the masks are 0, 2, 16 and 18; without a
    // Num Lock modifier just 0 and 2.
    grab.masks = {0, XCB_MOD_MASK_LOCK};
    if (numLock != 0)
        grab.masks.insert(grab.masks.end(), {numLock, uint16_t(numLock | XCB_MOD_MASK_LOCK)});

    // An earlier refused hold() leaves its roots behind.
    grab.roots.clear();
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(grab.connection)); screen.rem;
         xcb_screen_next(&screen))
        grab.roots.push_back(screen.data->root);
    // All grabs are sent before the first answer is awaited. The 0 for owner_events makes X report
    // the key against the root window, which nativeEventFilter() relies on, and the async modes
    // keep keyboard and pointer from freezing during the grab.
    std::vector<xcb_void_cookie_t> requests;
    for (const xcb_window_t root : grab.roots) {
        for (const uint16_t mask : grab.masks)
            requests.push_back(xcb_grab_key_checked(grab.connection, 0, root, mask, grab.code,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    uint8_t refusal = 0;
    for (const xcb_void_cookie_t request : requests) {
        // Null means granted. The first error is the one reported, but the remaining requests are
        // still checked.
        const ReplyPtr<xcb_generic_error_t> error(xcb_request_check(grab.connection, request), &std::free);
        if (error && refusal == 0)
            refusal = error->error_code;
    }
    if (refusal != 0) {
        // Some pairs may have been granted; kept, they would take the key in some lock states
        // only.
        grab.ungrab();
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

void GlobalKey::release()
{
    if (!m_held)
        return;
    m_held = false;
    qApp->removeNativeEventFilter(this);
    m_grab->ungrab();
    qCInfo(lcKeys).noquote() << "Gave" << QKeySequence(m_key).toString() << "back to the desktop";
}

bool GlobalKey::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client; masked off, the rest is the event type.
    const uint8_t kind = event->response_type & 0x7f;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
        return false;
    // Press and release share one layout, so this cast serves both.
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    const std::vector<xcb_window_t> &roots = m_grab->roots;
    if (key->detail != m_grab->code || std::find(roots.begin(), roots.end(), key->event) == roots.end())
        return false;
    // From the event loop: the receiver may give the key back, which
    // removes this filter.
    if (kind == XCB_KEY_PRESS)
        QMetaObject::invokeMethod(this, &GlobalKey::pressed, Qt::QueuedConnection);
    // The release is taken as well, though it sends no signal, so Qt does not see half a
    // keystroke.
    return true;
}
