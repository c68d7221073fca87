/*
 * Describes the main window as a table and answers its events. The table ties each control to the
 * form's field that will point to it and to the handlers it calls. Text flows from the original
 * through the encoder into the less ambiguous box, and from there through the decoder into the
 * last box, where it is compared with the original. No text is kept between events: each
 * conversion reads the boxes afresh, so whatever the user typed in between is what gets converted.
 */
#include "qzt38u1.h"

#include "qzt38/less_ambig.h"

using namespace qzt38::vcl;

namespace qzt38::ui {

// Null at start-up; the handlers below work on their own form and do not go through this pointer.
TQZT38f1* QZT38f1 = nullptr;

// The stored design: the form's settings, then its controls from top to bottom.
// clang-format off
const TFormDesign<TQZT38f1>& TQZT38f1::Design() {
    using F = TQZT38f1;
    using Memo = TMemoDesign<F>;
    using Label = TLabelDesign<F>;
    using Edit = TEditDesign<F>;
    using Button = TButtonDesign<F>;
    // Built once, on the first call, and then shared by reference. Fields and handlers are given
    // as pointers to members, so the table belongs to no particular form. The tab order is not the
    // order of the list: buToOriginal (3) comes before eLessAmbig (4), and buQuit (5) before
    // eOrigFrmLessAmbig (6).
    static const TFormDesign<F> design{
        .Caption = "QZT38- Removing ambiguous characters from strings",
        .Left = 25, .Top = 105, .Width = 699, .Height = 430,
        .Color = clBtnFace,
        .Font = TFontDesign{.Name = "MS Sans Serif", .Height = -11, .Color = clWindowText},
        .DesignTextHeight = 13,
        .OnCreate = &F::FormCreate,
        .Controls = {
            Memo{.Field = &F::Memo1, .Name = "Memo1",
                 .Left = 12, .Top = 24, .Width = 650, .Height = 57,
                 .Lines = {
                     "Ever had to enter a string of characters by hand, say a registration key, and found "
                         "some ambiguous? For instance, in many ",
                     "typefaces, 0s and O's are hard to distinguish.",
                     "",
                     "The code presented here converts ANY string to one with less ambiguity.",
                     "",
                     "And the complementary function is also provided.",
                     "",
                     "https://qzt38.example.org/",
                 },
                 .TabOrder = 0, .ReadOnly = true, .FontColor = clBlack,
                 .AccessibleName = "About this program"},
            Label{.Field = &F::laAmbidOrig, .Name = "laAmbidOrig",
                  .Left = 24, .Top = 96, .Width = 452, .Height = 13,
                  .Caption = "1) Enter an Ambiguous Original. Then click \"Convert Original...\" button, "
                             "or press the \"enter\" key."},
            Edit{.Field = &F::eAmbigOrig, .Name = "eAmbigOrig",
                 .Left = 12, .Top = 120, .Width = 650, .Height = 21,
                 .Text = "eAmbigOrig", .TabOrder = 1,
                 .OnChange = &F::eAmbigOrigChange, .OnKeyPress = &F::eAmbigOrigKeyPress},
            Button{.Field = &F::buToLessAmbig, .Name = "buToLessAmbig",
                   .Left = 8, .Top = 176, .Width = 217, .Height = 25,
                   .Caption = "2) Convert Original to Less Ambiguous", .TabOrder = 2,
                   .OnClick = &F::buToLessAmbigClick},
            Label{.Field = &F::laLessAmib, .Name = "laLessAmib",
                  .Left = 8, .Top = 208, .Width = 128, .Height = 13,
                  .Caption = "Less ambiguous alternative"},
            Edit{.Field = &F::eLessAmbig, .Name = "eLessAmbig",
                 .Left = 12, .Top = 224, .Width = 650, .Height = 21,
                 .Text = "eLessAmbig", .TabOrder = 4, .AnnounceText = true},
            Button{.Field = &F::buToOriginal, .Name = "buToOriginal",
                   .Left = 8, .Top = 280, .Width = 529, .Height = 25,
                   .Caption = "3) Convert from Less Ambiguous back to Ambiguous version. "
                              "Check will be made for match with original.",
                   .TabOrder = 3, .OnClick = &F::buToOriginalClick},
            Label{.Field = &F::laAmbigFrmLessAmbig, .Name = "laAmbigFrmLessAmbig",
                  .Left = 12, .Top = 312, .Width = 210, .Height = 13,
                  .Caption = "Ambiguous regenerated from less ambiguous", .Color = clBtnFace},
            Edit{.Field = &F::eOrigFrmLessAmbig, .Name = "eOrigFrmLessAmbig",
                 .Left = 12, .Top = 328, .Width = 650, .Height = 21,
                 .Text = "eOrigFrmLessAmbig", .TabOrder = 6},
            Label{.Field = &F::laCheckMatch, .Name = "laCheckMatch",
                  .Left = 144, .Top = 360, .Width = 329, .Height = 13,
                  .Caption = "---", .AutoSize = false, .Alignment = taCenter, .Color = clBtnFace},
            Button{.Field = &F::buQuit, .Name = "buQuit",
                   .Left = 536, .Top = 360, .Width = 75, .Height = 25,
                   .Caption = "Quit", .TabOrder = 5, .OnClick = &F::buQuitClick},
        },
    };
    return design;
}
// clang-format on

void TQZT38f1::eAmbigOrigChange(TObject* /*Sender*/) {
    // A verdict holds only for the original it was computed from, so a change there withdraws it.
    // The window colour on the button face makes the dashes faint on purpose. eLessAmbig has no
    // such handler, and typing in it leaves the verdict until the next check.
    laCheckMatch->Font()->SetColor(clWindow);
    laCheckMatch->SetCaption("- - -");
}

// Needs the controls to exist already. Only the original's box is cleared; the other two show
// their designed texts, which are their own names, until a button fills them. The caption set here
// replaces the one in the design, so the title the user sees is changed here.
void TQZT38f1::FormCreate(TObject* /*Sender*/) {
    eAmbigOrig->SetText("");
    SetCaption("QZT38- Convert strings, to remove visually ambiguous characters. Version: 14Apr12b");
}

void TQZT38f1::buToLessAmbigClick(TObject* /*Sender*/) {
    // Writes the result box only; the verdict stays as it was.
    const String original = eAmbigOrig->Text();
    eLessAmbig->SetText(EncodeToLessAmbig(original));
}

void TQZT38f1::buToOriginalClick(TObject* /*Sender*/) {
    const String lessAmbiguous = eLessAmbig->Text();
    eOrigFrmLessAmbig->SetText(DecodeFromLessAmbig(lessAmbiguous));
    // Reads the decoded text back from its box, so the comparison is between what two edit
    // controls hold, not between a control and the decoder's raw result. With "Hello" as the
    // original, "pHex9x9x6p" gives the green verdict and "pAp" the red one.
    const String regenerated = eOrigFrmLessAmbig->Text();
    const String original = eAmbigOrig->Text();
    if (regenerated == original) {
        laCheckMatch->SetCaption("Both encode and decode seem to be working");
        // These are the designed hues; on a face other than the design's they may be drawn in
        // another lightness.
        laCheckMatch->Font()->SetColor(clGreen);
    } else {
        laCheckMatch->SetCaption("There is a problem with encode and/or decode");
        laCheckMatch->Font()->SetColor(clRed);
    }
}

void TQZT38f1::buQuitClick(TObject* /*Sender*/) {
    Application->Terminate();
}

// The Sender passed on is the edit, not the button, which does no harm because the click handler
// ignores it.
void TQZT38f1::eAmbigOrigKeyPress(TObject* Sender, char32_t& Key) {
    // Enter converts, as the button does; the key itself goes on unchanged.
    if (Key == 13) buToLessAmbigClick(Sender);
}

}  // namespace qzt38::ui
