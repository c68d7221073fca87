#include "line_reader.h"

#include <cstring>
#include <string_view>

namespace qzt38::cli {
namespace {

const char* LastLineEnd(const char* from, std::size_t size) {
#if defined(_WIN32)
    // The C library of Windows has no memrchr.
    const std::size_t at = std::string_view(from, size).rfind('\n');
    return at == std::string_view::npos ? nullptr : from + at;
#else
    return static_cast<const char*>(::memrchr(from, '\n', size));
#endif
}

}  // namespace

bool LineReader::ReadWaiting() {
    return ReadOnce();
}

bool LineReader::ReadAvailable() {
    while (!atEnd_ && pending_.Size() < block_ && source_.Waiting())
        if (!ReadOnce()) return false;
    return true;
}

bool LineReader::ReadOnce() {
    if (atEnd_) return error_ == 0;
    pending_.Reserve(read_);
    const std::size_t from = pending_.Size();
    const long n = source_.Read(pending_.Data() + from, read_);
    if (n <= 0) {
        atEnd_ = true;
        if (n == 0) return true;
        // A line cut short by the failed read is no line of the input.
        error_ = static_cast<int>(-n);
        pending_.Resize(lineEnd_);
        return false;
    }
    pending_.Resize(from + static_cast<std::size_t>(n));
    Received(from);
    return true;
}

void LineReader::FindLineEnds(std::size_t from) {
    const char* data = pending_.Data();
    const std::size_t size = pending_.Size();
    const char* last = LastLineEnd(data + from, size - from);
    if (last == nullptr) return;
    lineEnd_ = static_cast<std::size_t>(last - data) + 1;
    if (firstEnd_ == 0)
        firstEnd_ = static_cast<std::size_t>(
                        static_cast<const char*>(std::memchr(data + from, '\n', size - from)) - data) +
                    1;
}

// Takes note of the bytes read from `from` on.
void LineReader::Received(std::size_t from) {
    char* data = pending_.Data();
    const std::size_t size = pending_.Size();
    if (shortened_ > 0) {
        // The rest of a refused line is dropped up to its LF.
        const void* lf = std::memchr(data + from, '\n', size - from);
        if (lf == nullptr) {
            pending_.Resize(shortened_);
            return;
        }
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
        std::memmove(data + shortened_, data + at, size - at);
        pending_.Resize(shortened_ + size - at);
        from = shortened_;
        shortened_ = 0;
    }
    FindLineEnds(from);
    // Only a line with no end yet can be dropped, and it starts the buffer.
    if (lineEnd_ == 0 && pending_.Size() >= longLine_) {
        const std::size_t kept = spotter_.Shorten(data, pending_.Size(), scanned_);
        if (kept > 0) {
            shortened_ = kept;
            pending_.Resize(kept);
        }
    }
}

bool LineReader::Take(ByteBuffer& lines) {
    const bool longLine = firstEnd_ >= longLine_ || (firstEnd_ == 0 && pending_.Size() >= longLine_);
    std::size_t taken = lineEnd_ > 0 ? lineEnd_ : pending_.Size();
    if (firstEnd_ >= longLine_) taken = firstEnd_;
    const std::size_t rest = pending_.Size() - taken;
    // The whole buffer changes hands; only the start of the next lines is
    // copied back.
    lines.Trim(block_);
    lines.Resize(0);
    lines.Reserve(rest + read_);
    std::memcpy(lines.Data(), pending_.Data() + taken, rest);
    lines.Resize(rest);
    pending_.Swap(lines);
    lines.Resize(taken);
    scanned_ = 0;
    firstEnd_ = 0;
    lineEnd_ = 0;
    FindLineEnds(0);
    return longLine;
}

}  // namespace qzt38::cli
