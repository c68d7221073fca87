// The walk over the texts of a block that the batch conversions share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "qzt38/internal/huge_pages.h"
#include "qzt38/internal/kernels.h"
#include "qzt38/internal/result_text.h"

namespace qzt38::internal {

// Appends `first`, `second` and a line end to `lines`.
inline void AppendLine(std::string& lines, std::string_view first, std::string_view second) {
    lines.append(first).append(second).push_back('\n');
}

// The text of a line from `start` to `end` (its LF, when `endsAtLineFeed`):
// a CR right before the LF belongs to the line end.
[[nodiscard]] inline std::string_view TextBefore(const char* start, const char* end, bool endsAtLineFeed) {
    std::size_t size = static_cast<std::size_t>(end - start);
    if (endsAtLineFeed && size > 0 && start[size - 1] == '\r') --size;
    return std::string_view(start, size);
}

// Converts the texts of `block` in order. Where a batch pass is given, the
// texts go through it; a text it leaves (for want of room to record a
// refusal, or where it has no vector layout) goes to convert(text, out),
// which appends the text's result and its line end to out and returns false
// when it refused the text. Texts end at LF, and a CR right before the LF
// belongs to the line end. Should anything throw, out and refused are first
// put back as the texts before it left them.
//
// batch(in, end, out, outEnd, firstIndex, refused, refusedRoom) is a
// Kernels batch pass with its tables bound.
template <typename Batch, typename Convert>
class TextWalk {
  public:
    TextWalk(std::string& out, std::vector<std::size_t>* refused, const Batch* batch, Convert convert)
        : out_(out), refused_(refused), batch_(batch), convert_(convert) {}

    std::size_t Run(std::string_view block) {
        blockStart_ = block.data();
        outStart_ = out_.size();
        const char* in = block.data();
        const char* const end = in + block.size();
        while (in < end) {
            if (batch_ != nullptr) {
                const TextRun run = BatchRun(in, end);
                in = run.in;
                if (run.texts > 0) continue;
                // Out of room for the next text: the next run gets what it needs.
                if (run.need > need_) {
                    need_ = run.need;
                    continue;
                }
            }
            in = OneText(in, end);
        }
        return index_;
    }

  private:
    static constexpr std::size_t kRefusedRoom = 64;
    static constexpr std::size_t kGoodRoom = 64 * kRunSlack;

    TextRun BatchRun(const char* in, const char* end) {
        // The room already in `out`, or room for a good run of texts: a
        // text's input byte makes a few output bytes at most, and a refused
        // text its whole message.
        const std::size_t remaining = static_cast<std::size_t>(end - in);
        const std::size_t spare = out_.capacity() - out_.size();
        const std::size_t most = std::max(Paths().runRoom.load(std::memory_order_relaxed), kRunSlack);
        std::size_t room = spare >= kGoodRoom ? spare : std::max(kGoodRoom, 4 * remaining);
        room = std::max(std::min(room, most), need_);
        need_ = 0;
        // Refusals go to the room that `refused` already has, so that
        // recording them cannot fail; a run that needs more stops, and the
        // text is taken one at a time. With no room at all, `refused` grows
        // first, as taking a refused text alone would make it.
        if (refused_ != nullptr && refused_->size() == refused_->capacity())
            refused_->reserve(std::max(2 * refused_->capacity(), refused_->size() + kRefusedRoom));
        const std::size_t refusedRoom = refused_ == nullptr
                                            ? kRefusedRoom
                                            : std::min(kRefusedRoom, refused_->capacity() - refused_->size());
        const std::size_t mark = out_.size();
        ReserveForRest(room, in, end);
        char* const start = ExtendUnfilled(out_, room);
        std::size_t refusedNow[kRefusedRoom];
        const TextRun run = (*batch_)(in, end, start, start + room, index_, refusedNow, refusedRoom);
        out_.resize(mark + static_cast<std::size_t>(run.out - start));
        // Within the capacity: this cannot throw.
        if (refused_ != nullptr) refused_->insert(refused_->end(), refusedNow, refusedNow + run.refused);
        index_ += run.texts;
        return run;
    }

    // Where `out` lacks `room`, grows it to what the rest of the block is
    // expected to need: the output so far per input byte so far, over the
    // input left, with an eighth more. An output that starts empty is then
    // sized once after the first run instead of doubled run by run (each
    // doubling copies it and faults in fresh pages), and stays within a
    // little more than its result's size. Should the estimate fall short,
    // the capacity grows by at least a quarter, so that appending stays linear.
    void ReserveForRest(std::size_t room, const char* in, const char* end) {
        const std::size_t size = out_.size();
        const std::size_t capacity = out_.capacity();
        const auto consumed = static_cast<std::size_t>(in - blockStart_);
        // Before the first run there is nothing to estimate from.
        if (capacity - size >= room || consumed == 0) return;
        const auto remaining = static_cast<std::size_t>(end - in);
        const double perByte = static_cast<double>(size - outStart_) / static_cast<double>(consumed);
        const auto estimate = static_cast<std::size_t>(perByte * 1.125 * static_cast<double>(remaining));
        out_.reserve(std::max({size + room, size + estimate + kGoodRoom, capacity + capacity / 4}));
        if (out_.capacity() - size >= 2 * kHugePage)
            AdviseHugePages(out_.data() + size, out_.capacity() - size);
    }

    // Converts the text at `in`; returns where the next one starts.
    const char* OneText(const char* in, const char* end) {
        const void* lf = std::memchr(in, '\n', static_cast<std::size_t>(end - in));
        const char* const lineEnd = lf != nullptr ? static_cast<const char*>(lf) : end;
        const std::string_view text = TextBefore(in, lineEnd, lf != nullptr);
        // More than any text's result: the conversion then grows `out` only
        // where the estimate falls short.
        ReserveForRest(3 * text.size() + kRunSlack, in, end);
        const std::size_t mark = out_.size();
        try {
            if (!convert_(text, out_) && refused_ != nullptr) refused_->push_back(index_);
        } catch (...) {
            out_.resize(mark);
            throw;
        }
        ++index_;
        return lf != nullptr ? lineEnd + 1 : end;
    }

    std::string& out_;
    std::vector<std::size_t>* const refused_;
    const Batch* const batch_;
    Convert convert_;
    std::size_t index_ = 0;
    std::size_t need_ = 0;  // the room the next run must have
    const char* blockStart_ = nullptr;
    std::size_t outStart_ = 0;  // the size of `out` before the block
};

// The walk with a batch pass, which may be null.
template <typename Batch, typename Convert>
std::size_t ConvertLines(std::string_view block, std::string& out, std::vector<std::size_t>* refused,
                         const Batch* batch, Convert convert) {
    return TextWalk<Batch, Convert>(out, refused, batch, convert).Run(block);
}

// The walk with every text taken one at a time.
template <typename Convert>
std::size_t ConvertLines(std::string_view block, std::string& out, std::vector<std::size_t>* refused,
                         Convert convert) {
    using NoBatch =
        TextRun (*)(const char*, const char*, char*, char*, std::size_t, std::size_t*, std::size_t);
    return ConvertLines(block, out, refused, static_cast<const NoBatch*>(nullptr), convert);
}

}  // namespace qzt38::internal
