// Where a character of a one-line text begins, in pixels from the text's
// start or from another character, answered in time independent of the
// text's length: the text is cut into blocks, each measured alone once for
// each text and font, and only the parts of blocks before the characters
// are measured on each query. A block is measured when a query first needs
// it, many at once on several threads.
#pragma once

#include <QFont>
#include <QString>
#include <vector>

namespace qzt38::vcl::text {

class PrefixWidths {
  public:
    static constexpr int kDefaultBlockSize = 1024;
    explicit PrefixWidths(int blockSize = kDefaultBlockSize) : blockSize_(blockSize) {}

    // The advance of `text`'s first `units` UTF-16 units in `font`; a
    // different text or font than the last call's is measured afresh.
    qreal AdvanceTo(const QString& text, const QFont& font, int units) {
        return AdvanceBetween(text, font, 0, units);
    }
    // AdvanceTo(to) - AdvanceTo(from), negative when `to` comes first; only
    // the blocks between the two are measured.
    qreal AdvanceBetween(const QString& text, const QFont& font, int from, int to);

  private:
    // Cuts `text` into blocks. Of the same font's last text, the advances
    // of the blocks it shares with `text` are kept.
    void Cut(const QString& text, const QFont& font);
    std::size_t BlockOf(int unit) const;
    // Measures the blocks from `first` to before `last` not measured yet.
    void Measure(std::size_t first, std::size_t last);
    // The advance of the units of `block` before `unit`.
    qreal PartAdvance(std::size_t block, int unit);

    int blockSize_;
    QString text_;
    QFont font_;
    bool cut_ = false;
    // Each block's first unit, and the text's end after the last. A block
    // never starts inside a surrogate pair.
    std::vector<int> bounds_;
    // Each block's advance, NaN until it is measured.
    std::vector<qreal> advances_;
    // The last two parts of blocks measured, the one used last kept when
    // another is measured: a query measures the caret's part, which the
    // next query measures again.
    struct Part {
        int unit = -1;
        qreal advance = 0;
    };
    Part parts_[2];
    int lastPart_ = 0;
};

}  // namespace qzt38::vcl::text
