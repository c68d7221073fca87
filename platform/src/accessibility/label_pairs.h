// Which label names which field for screen readers. Toolkit-free, for every
// back end.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "qzt38/vcl/control.h"

namespace qzt38::vcl::accessibility {

// A field (any control named by a label) and the label that names it, null
// for none.
using LabelPair = std::pair<const TControl*, const TControl*>;

// A label names the first field after it in the design, unless another
// label or field comes first; other controls in between do not count.
// `controls` are in design order; returns each field with its label.
std::vector<LabelPair> PairWithLabels(const std::vector<std::unique_ptr<TControl>>& controls);

// The control paired with `control`: the field a label names, the label a
// field is named by; null for none.
const TControl* PartnerOf(const TControl* control, const std::vector<LabelPair>& pairs);

}  // namespace qzt38::vcl::accessibility
