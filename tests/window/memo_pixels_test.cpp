// The memo's lines as drawn, with the focus: every screen line in view is
// drawn whole and the focus ring clears its text, in the pixels grabbed at
// whatever logical DPI or scale factor the test runs under (CMake runs it
// under several), at the top and scrolled. Each line is held against the
// same memo made taller, where nothing is near its lower edge.
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>

#include "main_form_test.h"

namespace {

class MemoPixelsTest : public MainFormTest {};

// A screen line in the memo's logical pixels, from its ascenders to its
// descenders.
struct ScreenLine {
    QString text;
    double top;
    double bottom;
};

std::vector<ScreenLine> ScreenLinesOf(QPlainTextEdit* memo) {
    const int offset = memo->viewport()->y();
    std::vector<ScreenLine> lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + line.textStart());
            const double top = offset + memo->cursorRect(cursor).top();
            lines.push_back({block.text().mid(line.textStart(), line.textLength()), top,
                             top + line.ascent() + line.descent()});
        }
    }
    return lines;
}

// The memo with its frame, in device pixels.
QImage PixelsOf(QPlainTextEdit* memo) {
    return memo->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The first of rows [from, to) where the two pictures differ, or -1.
int FirstDifferentRow(const QImage& drawn, const QImage& whole, int from, int to) {
    for (int y = from; y < to; ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) != whole.pixel(x, y)) return y;
        }
    }
    return -1;
}

TEST_F(MemoPixelsTest, EveryLineInViewIsDrawnWholeClearOfTheFocusRing) {
    QWidget* window = WindowOf(*form);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* memo = static_cast<QPlainTextEdit*>(WidgetOf(*form->Memo1));
    memo->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(memo->hasFocus());
    const std::string where = "(scale factor " + std::to_string(memo->devicePixelRatioF()) +
                              ", layout scale " + std::to_string(form->ScaleFactor()) + ", font " +
                              std::to_string(memo->font().pixelSize()) + " px)";
    const QRect placed = memo->geometry();
    const double ratio = memo->devicePixelRatioF();
    const double areaTop = memo->viewport()->y();
    const double areaBottom = areaTop + memo->viewport()->height();

    // At the top, and scrolled down by a line as the caret's moving down
    // scrolls it.
    for (const int scrolled : {0, 1}) {
        const std::string at = "scrolled by " + std::to_string(scrolled) + " lines " + where;
        memo->verticalScrollBar()->setValue(scrolled);
        QApplication::processEvents();
        ASSERT_EQ(memo->verticalScrollBar()->value(), scrolled) << at;
        const QImage drawn = PixelsOf(memo);
        const std::vector<ScreenLine> lines = ScreenLinesOf(memo);
        ASSERT_GE(lines.size(), 8u);

        // Three lines higher, scrolled the same: the lines stand where they
        // stood and are wrapped as they were, the width being the same.
        memo->resize(placed.width(), placed.height() + static_cast<int>(3 * (lines[1].top - lines[0].top)));
        memo->verticalScrollBar()->setValue(scrolled);
        QApplication::processEvents();
        ASSERT_EQ(memo->verticalScrollBar()->value(), scrolled) << at;
        const QImage whole = PixelsOf(memo);
        memo->setGeometry(placed);
        QApplication::processEvents();
        ASSERT_EQ(drawn.width(), whole.width()) << at;

        int inView = 0;
        for (const ScreenLine& line : lines) {
            if (line.bottom <= areaTop || line.top >= areaBottom) continue;
            ++inView;
            // A blank line has nothing to cut.
            if (line.text.trimmed().isEmpty()) continue;
            const bool inside = areaTop <= line.top && line.bottom <= areaBottom;
            // Its rows of device pixels, as drawn and as drawn whole.
            const int top = static_cast<int>(std::floor(line.top * ratio));
            const int bottom = static_cast<int>(std::ceil(line.bottom * ratio));
            const int differs =
                FirstDifferentRow(drawn, whole, std::max(top, 0), std::min(bottom, drawn.height()));
            EXPECT_TRUE(inside && differs < 0)
                << "\"" << line.text.toStdString() << "\" (" << line.top << " to " << line.bottom
                << ", the text area " << areaTop << " to " << areaBottom << ") is not drawn whole"
                << (differs >= 0 ? ": device row " + std::to_string(differs) + " differs" : std::string())
                << ", " << at;
        }
        // The design shows four lines.
        EXPECT_GE(inView, 4) << at;
    }
}

}  // namespace
