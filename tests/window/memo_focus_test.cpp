// The memo shows that it has the focus: a ring that stands out from the face
// around it and from its own background, measured in the pixels drawn.
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <cmath>

#include "main_form_test.h"
#include "readable_colour.h"

namespace {

using qzt38::vcl::qt::ContrastRatio;

// The palette has one face colour for buttons and the window alike, as the measurement takes a
// single face pixel. No text role is set, since no text is measured.
QPalette SchemeOf(const char* base, const char* face, const char* highlight) {
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(base));
    palette.setColor(QPalette::Button, QColor(face));
    palette.setColor(QPalette::Window, QColor(face));
    palette.setColor(QPalette::Highlight, QColor(highlight));
    return palette;
}

class MemoFocusTest : public MainFormTest {
  protected:
    void SetUp() override {
        // The application palette is shared by the whole process, so it is saved before the form
        // exists and put back after the form is gone. Otherwise the last scheme would leak into
        // later tests.
        original = QApplication::palette();
        MainFormTest::SetUp();
    }
    void TearDown() override {
        MainFormTest::TearDown();
        QApplication::setPalette(original);
    }
    QPalette original;
};

// The colours along the memo's left edge, half way down: the face outside
// it, the outermost and innermost pixel columns of its ring (its frame and
// the pixel inside it), and its background within, in device pixels.
struct Edge {
    QColor face, outer, inner, background;
};

Edge EdgeOf(QPlainTextEdit* memo) {
    const double ratio = memo->devicePixelRatioF();
    const QImage outside = memo->parentWidget()->grab(memo->geometry().translated(-2, 0)).toImage();
    const QImage pixels = memo->grab().toImage();
    const int y = pixels.height() / 2;
    const int ring = memo->frameWidth() + 1;
    return {outside.pixelColor(0, y), pixels.pixelColor(0, y),
            pixels.pixelColor(static_cast<int>(std::floor(ring * ratio)) - 1, y),
            pixels.pixelColor(static_cast<int>(std::ceil(ring * ratio)) + 1, y)};
}

TEST_F(MemoFocusTest, TheFocusRingStandsOutFromTheFaceAndTheMemosBackground) {
    struct Case {
        const char* name;
        QPalette scheme;
    };
    const Case cases[] = {
        {"the toolkit's light scheme", QApplication::palette()},
        {"a dark scheme", SchemeOf("#1e1e1e", "#353535", "#308cc6")},
        {"a dark scheme with a dark highlight", SchemeOf("#232629", "#31363b", "#1d3d5c")},
        {"a light scheme with a pale highlight", SchemeOf("#ffffff", "#efefef", "#cde8ff")},
    };
    WindowOf(*form)->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WindowOf(*form)));
    auto* memo = static_cast<QPlainTextEdit*>(WidgetOf(*form->Memo1));
    for (const Case& c : cases) {
        QApplication::setPalette(c.scheme);
        memo->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(memo->hasFocus()) << c.name;
        const Edge focused = EdgeOf(memo);
        for (const QColor& ring : {focused.outer, focused.inner}) {
            EXPECT_GE(ContrastRatio(ring, focused.face), qzt38::vcl::qt::kMinimumIndicatorContrast)
                << c.name << ": ring " << ring.name().toStdString() << " on the face "
                << focused.face.name().toStdString();
            EXPECT_GE(ContrastRatio(ring, focused.background), qzt38::vcl::qt::kMinimumIndicatorContrast)
                << c.name << ": ring " << ring.name().toStdString() << " by the background "
                << focused.background.name().toStdString();
        }
        WidgetOf(*form->eAmbigOrig)->setFocus();
        QApplication::processEvents();
        const Edge unfocused = EdgeOf(memo);
        EXPECT_NE(unfocused.outer, focused.outer) << c.name << ": the frame looks the same without the focus";
        EXPECT_EQ(unfocused.inner, unfocused.background) << c.name << ": a ring left without the focus";
        EXPECT_EQ(unfocused.face, focused.face) << c.name;
    }
}

}  // namespace
