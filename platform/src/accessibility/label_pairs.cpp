/*
 * Pairs labels with fields in one pass over the design order, and looks a pair up from either side
 * by a linear search.
 */
#include "accessibility/label_pairs.h"

namespace qzt38::vcl::accessibility {

std::vector<LabelPair> PairWithLabels(const std::vector<std::unique_ptr<TControl>>& controls) {
    using TLabelling = TControl::TLabelling;
    std::vector<LabelPair> pairs;
    const TControl* pending = nullptr;
    for (const auto& control : controls) {
        switch (control->Labelling()) {
            case TLabelling::kNamesAField:
                pending = control.get();
                break;
            case TLabelling::kNamedByALabel:
                pairs.emplace_back(control.get(), pending);
                // A label is used up by its first field, and a later label replaces a waiting one:
                // Label1, Label2, Edit1, Edit2 gives (Edit1, Label2) and (Edit2, null).
                pending = nullptr;
                break;
            case TLabelling::kNone:
                break;
        }
    }
    return pairs;
}

const TControl* PartnerOf(const TControl* control, const std::vector<LabelPair>& pairs) {
    for (const auto& [field, label] : pairs) {
        if (field == control) return label;
        if (label == control) return field;
    }
    return nullptr;
}

}  // namespace qzt38::vcl::accessibility
