// Setting a memo's lines to what it holds does nothing at all.
#include <QPlainTextEdit>
#include <QSignalSpy>

#include "main_form_test.h"

namespace {

// Compares Memo1's Lines and SetLines with the QPlainTextEdit beneath it, with the count of
// textChanged and the caret's position as witnesses.
class MemoLinesTest : public MainFormTest {
  protected:
};

TEST_F(MemoLinesTest, TheSameLinesLeaveTheMemoAloneAndOthersReplaceThem) {
    auto* memo = static_cast<QPlainTextEdit*>(WidgetOf(*form->Memo1));
    const std::vector<std::string> held = form->Memo1->Lines();
    // Replacing the whole text puts the caret back at the start, so only a caret standing
    // elsewhere can show that nothing was replaced.
    memo->moveCursor(QTextCursor::End);
    const int end = memo->textCursor().position();
    QSignalSpy changes(memo, &QPlainTextEdit::textChanged);
    form->Memo1->SetLines(held);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(memo->textCursor().position(), end) << "the text was set again";
    const std::vector<std::string> other = {"one", "", "two"};
    form->Memo1->SetLines(other);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(form->Memo1->Lines(), other);
}

}  // namespace
