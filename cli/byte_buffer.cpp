// What the buffer's memory does alike on every system: its sizes.
#include "byte_buffer.h"

#include <algorithm>
#include <utility>

namespace qzt38::cli {
namespace {

constexpr std::size_t kGrain = 2 << 20;

std::size_t RoundUp(std::size_t n) {
    return (n + kGrain - 1) / kGrain * kGrain;
}

}  // namespace

void ByteBuffer::Swap(ByteBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
}

// At a full 8 MiB, one more byte gives 12 MiB.
std::size_t ByteBuffer::GrownCapacity(std::size_t room) const {
    return RoundUp(std::max(size_ + room, capacity_ + capacity_ / 2));
}

std::size_t ByteBuffer::TrimmedCapacity(std::size_t keep) const {
    // Counting size_ keeps a trim from cutting off bytes still held.
    const std::size_t kept = RoundUp(std::max({keep, size_, kGrain}));
    // With little to keep, kept is 2 MiB: a capacity of 8 MiB stays, one of 10 MiB shrinks.
    return capacity_ <= 4 * kept ? 0 : kept;
}

}  // namespace qzt38::cli
