// Where a window's frame goes on the screen: where it was designed, as far as
// the screen's available area allows. Toolkit-free, for every back end.
#pragma once

namespace qzt38::vcl::layout {

// A rectangle in screen pixels.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
};

// `designed` (the frame) where it lies within `available`; otherwise moved,
// and where it is larger shrunk, just enough to lie within.
Box FitFrameInto(const Box& designed, const Box& available);

}  // namespace qzt38::vcl::layout
