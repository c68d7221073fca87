// Where a window's frame goes on the screen: where it was designed, as far as
// the screen's available area allows.
#pragma once

#include <QRect>

namespace qzt38::vcl::qt {

// `designed` (the frame, in screen pixels) where it lies within `available`;
// otherwise moved, and where it is larger shrunk, just enough to lie within.
QRect FitFrameInto(const QRect& designed, const QRect& available);

}  // namespace qzt38::vcl::qt
