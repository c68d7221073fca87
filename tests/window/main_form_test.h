// The program's own form, made afresh for each test through the variable its
// start-up sets, and the check label's texts as the form shows them.
#pragma once

#include <string>

#include "qzt38u1.h"
#include "window_fixture.h"

class MainFormTest : public FormTest<qzt38::ui::TQZT38f1> {
  protected:
    qzt38::ui::TQZT38f1*& Reference() override { return qzt38::ui::QZT38f1; }
};

namespace check_label_texts {
inline const std::string kNeutral = "- - -";
inline const std::string kMatch = "Both encode and decode seem to be working";
inline const std::string kMismatch = "There is a problem with encode and/or decode";
}  // namespace check_label_texts
