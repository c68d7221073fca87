// The order in which Tab moves the focus through a form's controls.
// Toolkit-free, for every back end.
#pragma once

#include <memory>
#include <vector>

#include "qzt38/vcl/control.h"

namespace qzt38::vcl::layout {

// The controls that take the focus (tab order 0 or more), by tab order; of
// equal ones, the earlier in the design first. The first takes the focus
// when the form shows.
std::vector<TControl*> InTabOrder(const std::vector<std::unique_ptr<TControl>>& controls);

}  // namespace qzt38::vcl::layout
