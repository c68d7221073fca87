// The walk over the texts of a block that the batch conversions share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "qzt38/internal/kernels.h"
#include "result_text.h"

namespace qzt38::detail {

// Appends `first`, `second` and a line end to `lines`.
inline void AppendLine(std::string& lines, std::string_view first, std::string_view second) {
    lines.append(first).append(second).push_back('\n');
}

// The text of a line from `start` to `end` (its LF, when `endsAtLineFeed`):
// a CR right before the LF belongs to the line end.
inline std::string_view TextBefore(const char* start, const char* end, bool endsAtLineFeed) {
    std::size_t size = static_cast<std::size_t>(end - start);
    if (endsAtLineFeed && size > 0 && start[size - 1] == '\r') --size;
    return std::string_view(start, size);
}

// Converts the texts of `block` in order. Where a short-text kernel is
// given, runs of short texts go through it; every other text goes to
// convert(text, out), which appends the text's result and its line end to
// out and returns false when it refused the text. Texts end at LF, and a CR
// right before the LF belongs to the line end. Should anything throw, out
// and refused are first put back as the texts before it left them.
//
// shortRun(in, end, out, outEnd, firstIndex, refused, refusedRoom) is a
// Kernels short-text entry with its table bound.
template <typename ShortRun, typename Convert>
class TextWalk {
  public:
    TextWalk(std::string& out, std::vector<std::size_t>* refused, const ShortRun* shortRun, Convert convert)
        : out_(out), refused_(refused), shortRun_(shortRun), convert_(convert) {}

    std::size_t Run(std::string_view block) {
        const char* in = block.data();
        const char* const end = in + block.size();
        while (in < end) {
            if (shortRun_ != nullptr && static_cast<std::size_t>(end - in) >= kShortTextWindow) {
                const ShortTextRun run = ShortTexts(in, end);
                in = run.in;
                if (run.texts > 0) continue;
            }
            in = OneText(in, end);
        }
        return index_;
    }

  private:
    static constexpr std::size_t kRefusedRoom = 64;
    static constexpr std::size_t kGoodRoom = 64 * kShortTextRoom;
    static constexpr std::size_t kMostRoom = std::size_t{1} << 20;

    ShortTextRun ShortTexts(const char* in, const char* end) {
        // The room already in `out`, or room for a good run of texts: a
        // short text's input byte makes a few output bytes at most, and a
        // refused text its whole message.
        const std::size_t remaining = static_cast<std::size_t>(end - in);
        const std::size_t spare = out_.capacity() - out_.size();
        const std::size_t room =
            spare >= kGoodRoom ? spare : std::max(kGoodRoom, std::min(4 * remaining, kMostRoom));
        // Refusals go to the room that `refused` already has, so that
        // recording them cannot fail; a run that needs more stops, and the
        // text is taken one at a time.
        const std::size_t refusedRoom = refused_ == nullptr
                                            ? kRefusedRoom
                                            : std::min(kRefusedRoom, refused_->capacity() - refused_->size());
        const std::size_t mark = out_.size();
        char* const start = ExtendUnfilled(out_, room);
        std::size_t refusedNow[kRefusedRoom];
        const ShortTextRun run = (*shortRun_)(in, end, start, start + room, index_, refusedNow, refusedRoom);
        out_.resize(mark + static_cast<std::size_t>(run.out - start));
        // Within the capacity: this cannot throw.
        if (refused_ != nullptr) refused_->insert(refused_->end(), refusedNow, refusedNow + run.refused);
        index_ += run.texts;
        return run;
    }

    // Converts the text at `in`; returns where the next one starts.
    const char* OneText(const char* in, const char* end) {
        const void* lf = std::memchr(in, '\n', static_cast<std::size_t>(end - in));
        const char* const lineEnd = lf != nullptr ? static_cast<const char*>(lf) : end;
        const std::string_view text = TextBefore(in, lineEnd, lf != nullptr);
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
    const ShortRun* const shortRun_;
    Convert convert_;
    std::size_t index_ = 0;
};

// The walk with a short-text kernel, which may be null.
template <typename ShortRun, typename Convert>
std::size_t ConvertLines(std::string_view block, std::string& out, std::vector<std::size_t>* refused,
                         const ShortRun* shortRun, Convert convert) {
    return TextWalk<ShortRun, Convert>(out, refused, shortRun, convert).Run(block);
}

// The walk with every text taken one at a time.
template <typename Convert>
std::size_t ConvertLines(std::string_view block, std::string& out, std::vector<std::size_t>* refused,
                         Convert convert) {
    using NoShortRun =
        ShortTextRun (*)(const char*, const char*, char*, char*, std::size_t, std::size_t*, std::size_t);
    return ConvertLines(block, out, refused, static_cast<const NoShortRun*>(nullptr), convert);
}

}  // namespace qzt38::detail
