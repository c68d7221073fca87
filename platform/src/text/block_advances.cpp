#include "text/block_advances.h"

#include <QFontMetricsF>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace qzt38::vcl::text {
namespace {

// Parts a thread takes at a time: enough to make taking them cheap, few
// enough that the threads end together.
constexpr std::size_t kPartsPerTake = 4;
// A helper thread is worth its start for this many parts.
constexpr std::size_t kPartsPerHelper = 32;

// A copy of `font` with data of its own. The toolkit keeps in a font's
// data the engines of the thread that used it last: threads that shared it
// would take it from each other at every part.
QFont OwnCopy(const QFont& font) {
    QFont own = font;
    own.setKerning(!font.kerning());
    own.setKerning(font.kerning());
    return own;
}

// The parts and their advances, shared by the threads that take part; a
// helper that starts after the last part was taken finds nothing to do.
class Measuring {
  public:
    Measuring(const QString& text, const std::vector<TextRange>& parts)
        : text_(text), parts_(parts), advances_(parts.size()) {}

    // Measures parts until none is left untaken.
    void TakeParts(const QFont& font) {
        const QFontMetricsF metrics(font);
        for (;;) {
            const std::size_t first = next_.fetch_add(kPartsPerTake);
            if (first >= parts_.size()) return;
            const std::size_t last = std::min(parts_.size(), first + kPartsPerTake);
            for (std::size_t k = first; k < last; ++k) {
                const TextRange part = parts_[k];
                advances_[k] = metrics.horizontalAdvance(text_.mid(part.start, part.end - part.start));
            }
            const std::lock_guard<std::mutex> lock(mutex_);
            measured_ += last - first;
            if (measured_ == parts_.size()) done_.notify_all();
        }
    }

    // Waits until every part is measured and hands out the advances.
    std::vector<qreal> Advances() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return measured_ == parts_.size(); });
        return std::move(advances_);
    }

  private:
    const QString text_;
    const std::vector<TextRange> parts_;
    std::vector<qreal> advances_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    std::condition_variable done_;
    std::size_t measured_ = 0;
};

}  // namespace

std::vector<qreal> AdvancesOf(const QString& text, const QFont& font, const std::vector<TextRange>& parts) {
    const auto measuring = std::make_shared<Measuring>(text, parts);
    QThreadPool* pool = QThreadPool::globalInstance();
    // As many threads as the pool has, for a burst of some milliseconds:
    // each added thread still shortens it.
    const int helpers =
        std::min(static_cast<int>(parts.size() / kPartsPerHelper), pool->maxThreadCount() - 1);
    for (int i = 0; i < helpers; ++i)
        pool->start([measuring, own = OwnCopy(font)] { measuring->TakeParts(own); });
    // The calling thread takes part too, so that parts are measured even
    // while the pool's threads are busy with other work.
    measuring->TakeParts(font);
    return measuring->Advances();
}

}  // namespace qzt38::vcl::text
