#include "window/x11_window.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace qzt38::vcl::x11 {
namespace {

// Null without an application object or when Qt runs on another platform. Qt owns the connection,
// so it must not be closed here.
xcb_connection_t* Connection() {
    auto* app = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app != nullptr ? app->connection() : nullptr;
}

// xcb allocates replies with malloc and leaves them to the caller, hence free as the deleter.
template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t RootOf(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The 32-bit values of a property, empty when it is not set.
std::vector<std::uint32_t> Cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type, std::uint32_t most) {
    // `most` counts 32-bit units, not bytes; a longer property is cut there.
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, most),
                               nullptr),
        &std::free);
    // An unset property comes back with format 0 and type None, and a type mismatch with the
    // actual type but no data, so both end as empty.
    if (reply == nullptr || reply->format != 32 || reply->type != type) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 16 bytes make 4 values.
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    return {values, values + count};
}

}  // namespace

bool Running() {
    return Connection() != nullptr;
}

bool ManagerReportsFrameExtents() {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) return false;
    const xcb_window_t root = RootOf(connection);
    if (Cardinals(connection, root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1).empty())
        return false;
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    for (const std::uint32_t atom :
         Cardinals(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096))
        if (atom == extents) return true;
    return false;
}

std::optional<FrameExtents> FrameExtentsOf(WId window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) return std::nullopt;
    const auto values = Cardinals(connection, static_cast<xcb_window_t>(window),
                                  Atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    // The property lists left, right, top, bottom, the order of the struct's fields. Fewer values
    // count as not set.
    if (values.size() != 4) return std::nullopt;
    return FrameExtents{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                        static_cast<int>(values[3])};
}

bool IsFrameExtentsChange(const void* xcbEvent, WId window) {
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    // The top bit marks events sent by another client, so 156 (28 + 128) is still a property
    // notification, 28.
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(xcbEvent);
    if (change->window != static_cast<xcb_window_t>(window)) return false;
    // Asked once, because each lookup is a round trip and an atom keeps its number while the
    // server runs.
    static const xcb_atom_t extents = Atom(Connection(), "_NET_FRAME_EXTENTS");
    return change->atom == extents;
}

void PlaceFrame(WId window, QPoint frame, QSize client) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) return;
    // The window's gravity is north-west, so the position asked for is the
    // frame's corner, and the manager puts the client inside it.
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(frame.x()), static_cast<std::uint32_t>(frame.y()),
        static_cast<std::uint32_t>(client.width()), static_cast<std::uint32_t>(client.height())};
    // The server takes the values in the order of the mask bits, so the array must stay x, y,
    // width, height. A negative x of -10 travels as 4294967286 and is read back as signed.
    xcb_configure_window(
        connection, static_cast<xcb_window_t>(window),
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
        values);
    // Without the flush the request could wait in xcb's output buffer.
    xcb_flush(connection);
}

void SetIconName(WId window, const QByteArray& latin1) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                        XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(latin1.size()),
                        latin1.constData());
    xcb_flush(connection);
}

}  // namespace qzt38::vcl::x11
