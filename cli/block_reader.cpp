/*
 * Cuts the input of a descriptor into blocks that end at a line end, and splits bytes into lines.
 * Next starts from the bytes carried over by the call before, has ReadMore append to them, and
 * carries on what follows the last LF. Once eof_ is set, a block may end without an LF.
 */
#include "block_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The zero timeout makes poll return at once instead of waiting for input.
bool InputWaiting(int fd) {
    pollfd waiting{fd, POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0;
}

}  // namespace

bool BlockReader::Ready() const {
    // The carried part holds no line end, so only input can complete a line.
    return eof_ || InputWaiting(fd_);
}

bool BlockReader::ReadMore(Block& block, bool& error) {
    // At least doubling the memory keeps the copying for one very long line proportional to its
    // length.
    if (block.memory.size() < block.size + kRead)
        block.memory.resize(std::max(2 * block.memory.size(), block.size + kBlock));
    for (;;) {
        const ssize_t n = ::read(fd_, block.memory.data() + block.size, kRead);
        if (n > 0) {
            block.size += static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = true;
        // A read error ends the input too, so bytes read before it still come out as a last block.
        eof_ = true;
        return false;
    }
}

bool BlockReader::Next(Block& block, bool& error) {
    if (block.memory.size() < carry_.size()) block.memory.resize(carry_.size());
    std::copy(carry_.begin(), carry_.end(), block.memory.begin());
    block.size = carry_.size();
    carry_.clear();
    std::size_t scanned = 0;  // no line end before this
    std::size_t lineEnd = 0;  // one past the last LF found
    for (;;) {
        // Only the bytes added since the last round are searched.
        const void* lf = block.size > scanned
                             ? ::memrchr(block.memory.data() + scanned, '\n', block.size - scanned)
                             : nullptr;
        if (lf != nullptr)
            lineEnd = static_cast<std::size_t>(static_cast<const char*>(lf) - block.memory.data()) + 1;
        scanned = block.size;
        const bool haveLine = lineEnd > 0;
        // Without a whole line it reads on, even past kBlock; with one, it stops as soon as input
        // pauses.
        if (eof_ || (haveLine && (block.size >= kBlock || !InputWaiting(fd_)))) break;
        if (!ReadMore(block, error)) break;
    }
    if (eof_) return block.size > 0;
    // With "ab\ncd", lineEnd is 3: "cd" is carried and the block keeps "ab\n".
    carry_.assign(block.memory.begin() + static_cast<std::ptrdiff_t>(lineEnd),
                  block.memory.begin() + static_cast<std::ptrdiff_t>(block.size));
    block.size = lineEnd;
    return true;
}

void SplitLines(std::string_view bytes, std::vector<std::string_view>& lines) {
    lines.clear();
    const char* data = bytes.data();
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        const void* lf = std::memchr(data + begin, '\n', bytes.size() - begin);
        const std::size_t end =
            lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : bytes.size();
        std::size_t length = end - begin;
        if (length > 0 && data[begin + length - 1] == '\r') --length;
        lines.emplace_back(data + begin, length);
        // A final LF adds no empty line: "a\n" gives one line, "a\n\n" two.
        begin = end + 1;
    }
}
