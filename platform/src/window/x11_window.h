// What the layer asks of the X server and the window manager directly, where
// the toolkit has no call for it. Every function does nothing, or answers
// "none", when the program does not run on X11.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QWindow>
#include <optional>

namespace qzt38::vcl::x11 {

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

bool Running();

// Whether a window manager runs that says it reports frame extents.
bool ManagerReportsFrameExtents();

// The frame extents the window manager has set on `window`, if it has.
std::optional<FrameExtents> FrameExtentsOf(WId window);

// Whether `xcbEvent` tells that the frame extents of `window` changed.
bool IsFrameExtentsChange(const void* xcbEvent, WId window);

// Moves the frame's top-left corner to `frame`'s, in screen pixels, and gives
// the window the client size `client`.
void PlaceFrame(WId window, QPoint frame, QSize client);

// The ICCCM icon name, for window managers and taskbars that read no other.
void SetIconName(WId window, const QByteArray& latin1);

}  // namespace qzt38::vcl::x11
