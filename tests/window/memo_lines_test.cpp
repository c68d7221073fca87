// Setting a memo's lines to what it holds does nothing at all.
#include <QPlainTextEdit>
#include <QSignalSpy>

#include "qzt38u1.h"
#include "window_fixture.h"

namespace {

using qzt38::ui::QZT38f1;
using qzt38::ui::TQZT38f1;

class MemoLinesTest : public FormTest<TQZT38f1> {
  protected:
    TQZT38f1*& Reference() override { return QZT38f1; }
};

TEST_F(MemoLinesTest, TheSameLinesLeaveTheMemoAloneAndOthersReplaceThem) {
    auto* memo = static_cast<QPlainTextEdit*>(form->Memo1->Widget());
    const std::vector<std::string> held = form->Memo1->Lines;
    memo->moveCursor(QTextCursor::End);
    const int end = memo->textCursor().position();
    QSignalSpy changes(memo, &QPlainTextEdit::textChanged);
    form->Memo1->Lines = held;
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(memo->textCursor().position(), end) << "the text was set again";
    const std::vector<std::string> other = {"one", "", "two"};
    form->Memo1->Lines = other;
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(form->Memo1->Lines.Get(), other);
}

}  // namespace
