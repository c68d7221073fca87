// The cost of a 1 MiB text pasted into the real window and round-tripped
// (encode, decode, check), against the toolkit's own cost of showing the
// same three texts in three bare line edits. Both run shown, on the display
// given (offscreen without one); each figure is the median of several runs.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "controls/native_control.h"
#include "qzt38/less_ambig.h"
#include "qzt38/vcl/startup.h"
#include "qzt38u1.h"
#include "window/form_window.h"

namespace {

using qzt38::ui::QZT38f1;

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 7;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Megabyte() {
    std::string text;
    for (std::size_t i = 0; text.size() < (std::size_t{1} << 20); ++i) text += qzt38::sAlphaNum[i * 7 % 62];
    return text;
}

void ExpectExposed(QWidget* window) {
    if (QTest::qWaitForWindowExposed(window)) return;
    std::fprintf(stderr, "window_bench: the window was never shown\n");
    std::exit(1);
}

// Paste, Enter, To Original, as a user would, until the window has painted.
double WindowRoundTrip(const QString& text) {
    qzt38::vcl::Application->CreateForm(QZT38f1);
    QWidget* window = WindowOf(*QZT38f1);
    window->show();
    ExpectExposed(window);
    auto* original = static_cast<QLineEdit*>(WidgetOf(*QZT38f1->eAmbigOrig));
    QApplication::clipboard()->setText(text);
    const auto start = Clock::now();
    original->setFocus();
    QTest::keyClick(original, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(original, Qt::Key_Return);
    QTest::mouseClick(WidgetOf(*QZT38f1->buToOriginal), Qt::LeftButton);
    window->repaint();
    const double ms = Milliseconds(Clock::now() - start);
    if (QZT38f1->eOrigFrmLessAmbig->Text() != text.toStdString()) {
        std::fprintf(stderr, "window_bench: the round trip lost text\n");
        std::exit(1);
    }
    qzt38::vcl::Application->DestroyForms();
    QApplication::processEvents();
    return ms;
}

// The three texts set into three bare line edits, until they have painted.
double ToolkitShowing(const QString& original, const QString& encoded) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QLineEdit* edits[3];
    for (QLineEdit*& edit : edits) {
        edit = new QLineEdit;
        edit->setMaxLength(std::numeric_limits<int>::max());
        layout->addWidget(edit);
    }
    window.resize(699, 430);
    window.show();
    ExpectExposed(&window);
    const auto start = Clock::now();
    edits[0]->setText(original);
    edits[1]->setText(encoded);
    edits[2]->setText(original);
    window.repaint();
    return Milliseconds(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const qzt38::vcl::TPlatformLifetime platform(argc, argv);
    const std::string big = Megabyte();
    const QString text = QString::fromStdString(big);
    const QString encoded = QString::fromStdString(qzt38::EncodeToLessAmbig(big));
    std::vector<double> window, toolkit;
    for (int run = 0; run < kRuns; ++run) {
        window.push_back(WindowRoundTrip(text));
        toolkit.push_back(ToolkitShowing(text, encoded));
    }
    const double ours = Median(window);
    const double bare = Median(toolkit);
    std::printf("1 MiB paste, encode, decode, check in the window: %8.1f ms\n", ours);
    std::printf("the same texts shown in three bare line edits:    %8.1f ms\n", bare);
    std::printf("ratio: %.2f\n", ours / bare);
    return 0;
}
