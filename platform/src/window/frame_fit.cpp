#include "window/frame_fit.h"

#include <algorithm>

namespace qzt38::vcl::layout {
namespace {

// The start of a span of `length` at `designed`, moved as little as possible
// to lie within [`first`, `first` + `room`).
int Place(int designed, int length, int first, int room) {
    return std::clamp(designed, first, first + room - length);
}

}  // namespace

Box FitFrameInto(const Box& designed, const Box& available) {
    const int width = std::min(designed.width, available.width);
    const int height = std::min(designed.height, available.height);
    return {Place(designed.x, width, available.x, available.width),
            Place(designed.y, height, available.y, available.height), width, height};
}

}  // namespace qzt38::vcl::layout
