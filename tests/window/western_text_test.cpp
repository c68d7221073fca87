// The main window with texts beyond ASCII: each character of a field is one
// 8-bit character of the texts the conversions see, both ways.
#include <QClipboard>
#include <QTest>

#include "main_form_test.h"
#include "shared_texts.h"

namespace {

using namespace check_label_texts;
const std::string kUnacceptable(qzt38::texts::kUnacceptablePrefix);

class WesternTextTest : public MainFormTest {
  protected:
    void Click(qzt38::vcl::TButton* button) { QTest::mouseClick(ButtonOf(button), Qt::LeftButton); }
    void Type(qzt38::vcl::TEdit* edit, const char* utf8) {
        edit->SetText("");
        TypeText(EditOf(edit), QString::fromUtf8(utf8));
    }
};

TEST_F(WesternTextTest, ALessAmbiguousTextFramedByANonAsciiCharacterIsDecodedByIt) {
    struct Case {
        const char* typed;    // into eLessAmbig, as UTF-8
        const char* shown;    // in eOrigFrmLessAmbig afterwards, as UTF-8
        std::string decoded;  // its text, one byte a character
    };
    const Case cases[] = {
        {"\xc3\xa9"
         "0b",
         "Sorry... characters in input are unacceptable to coding scheme in use, code scheme ID: \xc3\xa9",
         kUnacceptable + "\xe9"},
        {"\xc3\xa9"
         "ab",
         "a", "a"},
        {"\xe2\x82\xac"
         "0b",
         "Sorry... characters in input are unacceptable to coding scheme in use, code scheme ID: "
         "\xe2\x82\xac",
         kUnacceptable + "\x80"},
    };
    for (const Case& c : cases) {
        Type(form->eLessAmbig, c.typed);
        Click(form->buToOriginal);
        EXPECT_EQ(form->eOrigFrmLessAmbig->Text(), c.decoded) << c.typed;
        EXPECT_EQ(EditOf(form->eOrigFrmLessAmbig)->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(form->laCheckMatch->Caption(), kMismatch) << c.typed;
    }
}

// The refusal read back from its field is the decoder's text, byte for byte,
// so an original equal to it matches, whatever character it names.
TEST_F(WesternTextTest, AnOriginalEqualToTheRefusalMatchesWhateverIdItNames) {
    for (const char* id : {"q", "\xc3\xa9", "\xe2\x82\xac", "\xc3\xbf"}) {
        const QString refusal = QString::fromStdString(kUnacceptable) + QString::fromUtf8(id);
        QApplication::clipboard()->setText(refusal);
        form->eAmbigOrig->SetText("");
        QTest::keyClick(EditOf(form->eAmbigOrig), Qt::Key_V, Qt::ControlModifier);
        Type(form->eLessAmbig, (std::string(id) + "0b").c_str());
        Click(form->buToOriginal);
        EXPECT_EQ(EditOf(form->eOrigFrmLessAmbig)->text(), refusal) << id;
        EXPECT_EQ(form->laCheckMatch->Caption(), kMatch) << id;
    }
}

}  // namespace
