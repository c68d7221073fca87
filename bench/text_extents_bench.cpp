// What a screen reader's character-extents query costs in a field of 1 MiB,
// at offsets near and far from the caret (which stands at the end), against
// the toolkit's own answer to where the caret is, run beside it (and the
// character query at the same offset, for scale); and the first
// extents query after the text changes, at the text's start (the whole text
// lies between it and the caret) against the toolkit's own cost of taking
// and painting the new text, and at the caret. Interleaved rounds, the
// order of the offsets rotated each round; medians and ranges of the
// per-round figures.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "controls/native_control.h"
#include "qzt38/vcl/startup.h"
#include "qzt38u1.h"
#include "window/form_window.h"

namespace {

using qzt38::ui::QZT38f1;

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 15;

double Milliseconds(const std::function<void()>& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Spread {
    double median, low, high;
};
Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// Words of letters and digits with blanks between, 1 MiB; `seed` varies them.
std::string Megabyte(std::size_t seed) {
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string text;
    text.reserve(std::size_t{1} << 20);
    for (std::size_t i = 0; text.size() < (std::size_t{1} << 20); ++i)
        text += (i % 9 == 8) ? ' ' : kAlphabet[(i * 7 + seed) % (sizeof kAlphabet - 1)];
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const qzt38::vcl::TPlatformLifetime platform(argc, argv);
    qzt38::vcl::Application->CreateForm(QZT38f1);
    QWidget* window = WindowOf(*QZT38f1);
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "text_extents_bench: the window was never shown\n");
        return 1;
    }
    auto* field = static_cast<QLineEdit*>(WidgetOf(*QZT38f1->eLessAmbig));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(field)->textInterface();
    // Each text begins unlike the others, so that none shares a block with
    // the one before it.
    const std::string texts[3] = {Megabyte(0), Megabyte(1), Megabyte(2)};
    QZT38f1->eLessAmbig->SetText(texts[0]);
    QApplication::processEvents();
    const int n = text->characterCount();
    const std::vector<int> offsets = {0, n / 4, n / 2, 3 * n / 4, n - 1};
    text->characterRect(0);  // the first query after the text was set, not counted here

    std::vector<std::vector<double>> extents(offsets.size()), characters(offsets.size()),
        carets(offsets.size()), ratios(offsets.size());
    std::vector<double> first, taking, firstRatios, firstAtCaret;
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t k = 0; k < offsets.size(); ++k) {
            const std::size_t i = (k + static_cast<std::size_t>(round)) % offsets.size();
            const int offset = offsets[i];
            QRect rect;
            int start = 0, end = 0;
            const double e = Milliseconds([&] { rect = text->characterRect(offset); });
            const double c =
                Milliseconds([&] { text->textAtOffset(offset, QAccessible::CharBoundary, &start, &end); });
            QRect caret;
            const double q =
                Milliseconds([&] { caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect(); });
            if (!rect.isValid() || start != offset || !caret.isValid()) {
                std::fprintf(stderr, "text_extents_bench: no answer at offset %d\n", offset);
                return 1;
            }
            extents[i].push_back(e);
            characters[i].push_back(c);
            carets[i].push_back(q);
            ratios[i].push_back(e / q);
        }
        // A new text, then the first extents query on it; another, then the
        // first query at the caret.
        const auto setText = [&](int k) {
            QZT38f1->eLessAmbig->SetText(texts[static_cast<std::size_t>(k % 3)]);
            field->repaint();
        };
        const double t = Milliseconds([&] { setText(2 * round + 1); });
        const double f = Milliseconds([&] { text->characterRect(0); });
        setText(2 * round + 2);
        const double a = Milliseconds([&] { text->characterRect(n - 1); });
        // The rest of the text measured too, as the next round's queries
        // at every offset take it to be.
        text->characterRect(0);
        taking.push_back(t);
        first.push_back(f);
        firstRatios.push_back(f / t);
        firstAtCaret.push_back(a);
    }
    std::printf("getCharacterExtents in a field of %d characters, caret at the end, %d rounds\n", n, kRounds);
    std::printf("%10s %26s %26s %24s %26s\n", "offset", "extents ms (range)", "caret ms (range)",
                "ratio (range)", "character ms (range)");
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const Spread e = SpreadOf(extents[i]), k = SpreadOf(carets[i]), r = SpreadOf(ratios[i]),
                     c = SpreadOf(characters[i]);
        std::printf("%10d %8.3f (%7.3f-%7.3f) %8.3f (%7.3f-%7.3f) %6.1f (%6.1f-%6.1f) %8.3f (%7.3f-%7.3f)\n",
                    offsets[i], e.median, e.low, e.high, k.median, k.low, k.high, r.median, r.low, r.high,
                    c.median, c.low, c.high);
    }
    const Spread f = SpreadOf(first), t = SpreadOf(taking), r = SpreadOf(firstRatios);
    std::printf("first extents query after a new text: %.1f ms (%.1f-%.1f)\n", f.median, f.low, f.high);
    std::printf("the field taking and painting the new text: %.1f ms (%.1f-%.1f)\n", t.median, t.low, t.high);
    std::printf("ratio: %.2f (%.2f-%.2f)\n", r.median, r.low, r.high);
    const Spread a = SpreadOf(firstAtCaret);
    std::printf("first extents query at the caret after a new text: %.1f ms (%.1f-%.1f)\n", a.median, a.low,
                a.high);
    qzt38::vcl::Application->DestroyForms();
    return 0;
}
