#include "window/tab_order.h"

#include <algorithm>

namespace qzt38::vcl::layout {

std::vector<TControl*> InTabOrder(const std::vector<std::unique_ptr<TControl>>& controls) {
    std::vector<TControl*> order;
    for (const auto& control : controls) {
        if (control->TabOrder() >= 0) order.push_back(control.get());
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    return order;
}

}  // namespace qzt38::vcl::layout
