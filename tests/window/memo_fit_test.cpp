// Every screen line the memo shows is shown whole, at whatever logical DPI
// or scale factor the test runs under (CMake runs it under several), and the
// lines the design shows stay in view.
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>

#include "main_form_test.h"

namespace {

class MemoFitTest : public MainFormTest {
  protected:
};

struct ScreenLine {
    QString text;
    int top;     // in the viewport
    int bottom;  // below the line's descenders
};

std::vector<ScreenLine> ScreenLinesOf(QPlainTextEdit* memo) {
    std::vector<ScreenLine> lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + line.textStart());
            const int top = memo->cursorRect(cursor).top();
            lines.push_back({block.text().mid(line.textStart(), line.textLength()), top,
                             top + static_cast<int>(std::ceil(line.ascent() + line.descent()))});
        }
    }
    return lines;
}

TEST_F(MemoFitTest, EveryLineInViewIsWholeAndTheDesignedLinesAreInView) {
    WindowOf(*form)->show();
    QApplication::processEvents();
    auto* memo = static_cast<QPlainTextEdit*>(WidgetOf(*form->Memo1));
    const int bottom = memo->viewport()->height();
    const auto lines = ScreenLinesOf(memo);
    ASSERT_GE(lines.size(), 8u);
    int inView = 0;
    for (const ScreenLine& line : lines) {
        if (line.top >= bottom) break;
        ++inView;
        EXPECT_LE(line.bottom, bottom)
            << "line " << inView << " \"" << line.text.toStdString() << "\" cut: its bottom at "
            << line.bottom << ", the viewport's at " << bottom << " (scale " << form->ScaleFactor()
            << ", font " << memo->font().pixelSize() << " px)";
    }
    // The design shows the first four lines, the fourth ending in "ambiguity."
    EXPECT_GE(inView, 4);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(lines[3].text.startsWith(QStringLiteral("The code presented")))
        << lines[3].text.toStdString();
    // Grown to hold them, the memo still ends above the label below it.
    EXPECT_LE(memo->geometry().bottom(), WidgetOf(*form->laAmbidOrig)->geometry().top());
}

}  // namespace
