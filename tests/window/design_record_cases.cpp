// Design records that must compile (CASE 0) and settings that do not apply
// to a kind, each of which must not (CASE 1 and up); see design_records_check.sh.
#include "vcl/controls.h"
#include "vcl/forms.h"

struct TCaseForm : vcl::TForm {
    using vcl::TForm::TForm;
    vcl::TLabel* la = nullptr;
    vcl::TEdit* e = nullptr;
    vcl::TButton* bu = nullptr;
    vcl::TMemo* m = nullptr;
    void Click(vcl::TObject*) {}
    void KeyPress(vcl::TObject*, char32_t&) {}
};
using F = TCaseForm;

#if CASE == 0
const vcl::TFormDesign<F> design{
    .Controls =
        {
            vcl::TLabelDesign<F>{.Field = &F::la, .Caption = "c", .AutoSize = false, .Color = vcl::clRed},
            vcl::TEditDesign<F>{
                .Field = &F::e, .Text = "t", .OnChange = &F::Click, .OnKeyPress = &F::KeyPress},
            vcl::TButtonDesign<F>{.Field = &F::bu, .Caption = "c", .OnClick = &F::Click},
            vcl::TMemoDesign<F>{.Field = &F::m, .Lines = {"l"}, .ReadOnly = true, .FontColor = vcl::clBlack},
        },
};
#elif CASE == 1
const vcl::TEditDesign<F> design{.Field = &F::e, .ReadOnly = true};
#elif CASE == 2
const vcl::TEditDesign<F> design{.Field = &F::e, .Color = vcl::clRed};
#elif CASE == 3
const vcl::TButtonDesign<F> design{.Field = &F::bu, .Color = vcl::clRed};
#elif CASE == 4
const vcl::TMemoDesign<F> design{.Field = &F::m, .Color = vcl::clRed};
#elif CASE == 5
const vcl::TEditDesign<F> design{.Field = &F::e, .OnClick = &F::Click};
#elif CASE == 6
const vcl::TLabelDesign<F> design{.Field = &F::la, .TabOrder = 1};
#elif CASE == 7
const vcl::TEditDesign<F> design{.Field = &F::la};  // a label's field in an edit's record
#elif CASE == 8
const vcl::TEditDesign<F> design{.Field = &F::e, .Caption = "an edit field has a Text"};
#endif
