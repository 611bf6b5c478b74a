#include "platform/windowdrag.h"
#include "platform/windowdrag_linux.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace {

template<typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *connection, std::string_view name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, uint16_t(name.size()), name.data()),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool supportedByWindowManager(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t feature)
{
    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == feature)
            return true;
    }
    return false;
}

// The X server counts device pixels; Qt scales about each screen's origin.
QPoint devicePixels(const QWindow *window, QPoint globalPos)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return globalPos;
    const QPoint origin = screen->geometry().topLeft();
    return origin + (globalPos - origin) * window->devicePixelRatio();
}

bool isX11()
{
    return x11Connection() != nullptr;
}

// Asks an X11 window manager to move or resize `window` (direction as from
// moveResizeDirection) with the pointer, taking `globalPos` as the pointer's
// position now. Qt's own QWindow::startSystemMove/Resize hands the window
// manager the last event's window position mapped through the window's
// current geometry, which is wrong once the window has moved since that
// event. False when the window manager offers no such moves.
// The window's root, and the move-resize message's atom where the window
// manager takes such messages.
struct MoveResizeTarget
{
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t moveResize = XCB_ATOM_NONE;
};

std::optional<MoveResizeTarget> moveResizeTarget(xcb_connection_t *connection, xcb_window_t id)
{
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!geometry)
        return std::nullopt;
    const MoveResizeTarget target{geometry->root, atom(connection, "_NET_WM_MOVERESIZE")};
    if (target.moveResize == XCB_ATOM_NONE || !supportedByWindowManager(connection, target.root, target.moveResize))
        return std::nullopt;
    return target;
}

void sendMoveResize(xcb_connection_t *connection, xcb_window_t id, const MoveResizeTarget &target,
                    std::array<uint32_t, 3> pointerAndDirection)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = target.moveResize;
    message.data.data32[0] = pointerAndDirection[0];
    message.data.data32[1] = pointerAndDirection[1];
    message.data.data32[2] = pointerAndDirection[2];
    message.data.data32[3] = XCB_BUTTON_INDEX_1;
    message.data.data32[4] = 1; // from an ordinary application
    xcb_send_event(connection, 0, target.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

constexpr uint32_t MoveResizeCancel = 11;

bool startX11MoveResize(QWindow *window, int direction, QPoint globalPos)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window || direction < 0)
        return false;
    const auto id = xcb_window_t(window->winId());
    const std::optional<MoveResizeTarget> target = moveResizeTarget(connection, id);
    if (!target)
        return false;
    const xcb_window_t root = target->root;

    // A window manager that is handed a move once the button is up waits for
    // a release that never comes, holding the pointer and the keys (Alt+F4
    // among them): a client late with its events must not start one.
    const ReplyPtr<xcb_query_pointer_reply_t> state(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr), &std::free);
    if (!state || !(state->mask & XCB_KEY_BUT_MASK_BUTTON_1))
        return false;

    const QPoint pointer = devicePixels(window, globalPos);
    // The window manager takes the pointer over: our implicit grab must go.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    sendMoveResize(connection, id, *target, {uint32_t(pointer.x()), uint32_t(pointer.y()), uint32_t(direction)});
    return true;
}

} // namespace

int moveResizeDirection(HitArea area)
{
    switch (area) {
    case HitArea::TopLeft:
        return 0;
    case HitArea::Top:
        return 1;
    case HitArea::TopRight:
        return 2;
    case HitArea::Right:
        return 3;
    case HitArea::BottomRight:
        return 4;
    case HitArea::Bottom:
        return 5;
    case HitArea::BottomLeft:
        return 6;
    case HitArea::Left:
        return 7;
    case HitArea::Caption:
        return 8;
    case HitArea::Client:
        break;
    }
    return -1;
}

bool startSystemDrag(QWindow *window, HitArea area, QPoint anchor)
{
    if (!window)
        return false;
    if (isX11())
        return startX11MoveResize(window, moveResizeDirection(area), anchor);
    // Elsewhere (Wayland) the system takes the pointer's position when it
    // starts.
    return area == HitArea::Caption ? window->startSystemMove() : window->startSystemResize(edgesFor(area));
}

void cancelSystemDrag(QWindow *window)
{
    xcb_connection_t *connection = window ? x11Connection() : nullptr;
    if (!connection)
        return;
    const auto id = xcb_window_t(window->winId());
    if (const std::optional<MoveResizeTarget> target = moveResizeTarget(connection, id))
        sendMoveResize(connection, id, *target, {0, 0, MoveResizeCancel});
}
