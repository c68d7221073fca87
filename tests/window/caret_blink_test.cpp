// The caret stops blinking after a time without input and blinks again on
// the next input, so an idle window sets no timer for its caret.
#include "caret_blink.h"

#include <QStyleHints>
#include <QTest>

#include "window_fixture.h"

namespace {

class CaretBlinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        watcher = qzt38::vcl::qt::CaretBlinkTimeout::Instance();
        ASSERT_NE(watcher, nullptr) << "the platform starts no watcher";
        desktopFlashTime = QGuiApplication::styleHints()->cursorFlashTime();
        ASSERT_GT(desktopFlashTime, 0);
        programTimeout = watcher->Timeout();
        field.show();
        field.setFocus();
        watcher->SetTimeout(50);
    }
    void TearDown() override {
        if (watcher != nullptr) watcher->SetTimeout(programTimeout);
    }
    bool WaitUntilStopped() {
        return QTest::qWaitFor([&] { return watcher->Stopped(); }, 3000);
    }

    qzt38::vcl::qt::CaretBlinkTimeout* watcher = nullptr;
    int programTimeout = 0;  // the platform's, before the test shortens it
    int desktopFlashTime = 0;
    QLineEdit field;
};

TEST_F(CaretBlinkTest, StopsWhenIdleAndStartsAgainOnInput) {
    const struct {
        const char* name;
        std::function<void(QLineEdit&)> input;
    } inputs[] = {
        {"key", [](QLineEdit& f) { QTest::keyClick(&f, Qt::Key_A); }},
        {"mouse", [](QLineEdit& f) { QTest::mouseClick(&f, Qt::LeftButton); }},
        {"input method",
         [](QLineEdit& f) {
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("b"));
             QApplication::sendEvent(&f, &commit);
         }},
    };
    for (const auto& input : inputs) {
        ASSERT_TRUE(WaitUntilStopped()) << input.name;
        EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0) << "a steady caret, no blink timer";
        input.input(field);
        EXPECT_FALSE(watcher->Stopped()) << input.name;
        EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), desktopFlashTime) << input.name;
    }
    EXPECT_EQ(field.text(), QStringLiteral("ab"));
}

// As desktop toolkits do, the program's caret blinks on for 10 s after the
// last input: long enough not to stop while the user reads, short enough
// that an idle window soon costs nothing.
TEST_F(CaretBlinkTest, TheProgramsCaretBlinksTenSecondsAfterTheLastInput) {
    EXPECT_EQ(programTimeout, 10'000);
}

}  // namespace
