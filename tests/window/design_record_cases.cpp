// Design records that must compile (CASE 0) and settings that do not apply
// to a kind, each of which must not (CASE 1 and up); see design_records_check.sh.
#include "qzt38/vcl/controls.h"
#include "qzt38/vcl/forms.h"

// A form whose fields and handlers give the design records below something real to point at. Each
// build compiles the one record that CASE selects. CASE 0 combines settings that their kinds
// accept, and every other case is a single short record with one wrong entry, so a compile error
// there can be put down to that entry.
struct TCaseForm : qzt38::vcl::TForm {
    using qzt38::vcl::TForm::TForm;
    qzt38::vcl::TLabel* la = nullptr;
    qzt38::vcl::TEdit* e = nullptr;
    qzt38::vcl::TButton* bu = nullptr;
    qzt38::vcl::TMemo* m = nullptr;
    void Click(qzt38::vcl::TObject*) {}
    void KeyPress(qzt38::vcl::TObject*, char32_t&) {}
};
using F = TCaseForm;

#if CASE == 0
// The control for the other cases: if this did not compile, their failing would prove nothing. It
// also shows that Click and KeyPress have signatures the records accept.
const qzt38::vcl::TFormDesign<F> design{
    .Controls =
        {
            qzt38::vcl::TLabelDesign<F>{
                .Field = &F::la, .Caption = "c", .AutoSize = false, .Color = qzt38::vcl::clRed},
            qzt38::vcl::TEditDesign<F>{
                .Field = &F::e, .Text = "t", .OnChange = &F::Click, .OnKeyPress = &F::KeyPress},
            qzt38::vcl::TButtonDesign<F>{.Field = &F::bu, .Caption = "c", .OnClick = &F::Click},
            qzt38::vcl::TMemoDesign<F>{
                .Field = &F::m, .Lines = {"l"}, .ReadOnly = true, .FontColor = qzt38::vcl::clBlack},
        },
};
#elif CASE == 1
// ReadOnly is accepted for the memo in CASE 0, so only the kind is wrong here.
const qzt38::vcl::TEditDesign<F> design{.Field = &F::e, .ReadOnly = true};
#elif CASE == 2
const qzt38::vcl::TEditDesign<F> design{.Field = &F::e, .Color = qzt38::vcl::clRed};
#elif CASE == 3
const qzt38::vcl::TButtonDesign<F> design{.Field = &F::bu, .Color = qzt38::vcl::clRed};
#elif CASE == 4
const qzt38::vcl::TMemoDesign<F> design{.Field = &F::m, .Color = qzt38::vcl::clRed};
#elif CASE == 5
// Click itself fits an edit's record, as OnChange in CASE 0 shows; the refusal must come from
// OnClick.
const qzt38::vcl::TEditDesign<F> design{.Field = &F::e, .OnClick = &F::Click};
#elif CASE == 6
const qzt38::vcl::TLabelDesign<F> design{.Field = &F::la, .TabOrder = 1};
#elif CASE == 7
const qzt38::vcl::TEditDesign<F> design{.Field = &F::la};  // a label's field in an edit's record
#elif CASE == 8
const qzt38::vcl::TEditDesign<F> design{.Field = &F::e, .Caption = "an edit field has a Text"};
#endif
