// Where a character of a one-line text begins, in pixels from the text's
// start, answered in time independent of the text's length: the widths of
// the text's blocks are measured once for each text and font, and only the
// part of one block before the character is measured on each query.
#pragma once

#include <QFont>
#include <QString>
#include <utility>
#include <vector>

namespace qzt38::vcl::text {

class PrefixWidths {
  public:
    static constexpr int kDefaultBlockSize = 1024;
    explicit PrefixWidths(int blockSize = kDefaultBlockSize) : blockSize_(blockSize) {}

    // The advance of `text`'s first `units` UTF-16 units in `font`; a
    // different text or font than the last call's is measured afresh.
    qreal AdvanceTo(const QString& text, const QFont& font, int units);

  private:
    void Index(const QString& text, const QFont& font);

    int blockSize_;
    QString text_;
    QFont font_;
    bool indexed_ = false;
    // Each block's first unit and the advance of the text before it. A
    // block never starts inside a surrogate pair.
    std::vector<std::pair<int, qreal>> blocks_;
};

}  // namespace qzt38::vcl::text
