// unit qzt38u1: the main window.
#pragma once

#include "vcl/forms.h"

using namespace vcl;

class TQZT38f1 : public TForm {
  public:
    explicit TQZT38f1(TApplication* Owner) : TForm(Owner) {}

    static const TFormDesign<TQZT38f1>& Design();

    TMemo* Memo1 = nullptr;
    TEdit* eAmbigOrig = nullptr;
    TButton* buToLessAmbig = nullptr;
    TButton* buToOriginal = nullptr;
    TLabel* laAmbidOrig = nullptr;
    TLabel* laLessAmib = nullptr;
    TLabel* laAmbigFrmLessAmbig = nullptr;
    TLabel* laCheckMatch = nullptr;
    TEdit* eLessAmbig = nullptr;
    TButton* buQuit = nullptr;
    TEdit* eOrigFrmLessAmbig = nullptr;

    void eAmbigOrigChange(TObject* Sender);
    void FormCreate(TObject* Sender);
    void buToLessAmbigClick(TObject* Sender);
    void buToOriginalClick(TObject* Sender);
    void buQuitClick(TObject* Sender);
    void eAmbigOrigKeyPress(TObject* Sender, char32_t& Key);
};

extern TQZT38f1* QZT38f1;
