// unit qzt38u1: the main window.
#pragma once

#include "qzt38/vcl/forms.h"

namespace qzt38::ui {

// The form's fields and handlers are public because Design() hands out pointers to them and the
// tests drive the controls directly.
class TQZT38f1 : public vcl::TForm {
  public:
    explicit TQZT38f1(vcl::TApplication* Owner) : TForm(Owner) {}

    static const vcl::TFormDesign<TQZT38f1>& Design();

    // Null until the controls are created from Design(). The handlers use these pointers without a
    // check, so none may run before that.
    vcl::TMemo* Memo1 = nullptr;
    vcl::TEdit* eAmbigOrig = nullptr;
    vcl::TButton* buToLessAmbig = nullptr;
    vcl::TButton* buToOriginal = nullptr;
    // laAmbidOrig and laLessAmib are spelt as the form's design names them.
    vcl::TLabel* laAmbidOrig = nullptr;
    vcl::TLabel* laLessAmib = nullptr;
    vcl::TLabel* laAmbigFrmLessAmbig = nullptr;
    vcl::TLabel* laCheckMatch = nullptr;
    vcl::TEdit* eLessAmbig = nullptr;
    vcl::TButton* buQuit = nullptr;
    vcl::TEdit* eOrigFrmLessAmbig = nullptr;

    // Design() takes the address of each handler, so a changed signature must still fit the event
    // it is assigned to.
    void eAmbigOrigChange(vcl::TObject* Sender);
    void FormCreate(vcl::TObject* Sender);
    void buToLessAmbigClick(vcl::TObject* Sender);
    void buToOriginalClick(vcl::TObject* Sender);
    void buQuitClick(vcl::TObject* Sender);
    void eAmbigOrigKeyPress(vcl::TObject* Sender, char32_t& Key);
};

extern TQZT38f1* QZT38f1;

}  // namespace qzt38::ui
