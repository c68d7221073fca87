#include "byte_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace qzt38::cli {
namespace {

// From this size on, the kernel is asked for huge pages: far fewer page
// faults for a long line.
constexpr std::size_t kHugePages = 8 << 20;
constexpr std::size_t kGrain = 2 << 20;

std::size_t RoundUp(std::size_t n) {
    return (n + kGrain - 1) / kGrain * kGrain;
}

}  // namespace

ByteBuffer::~ByteBuffer() {
    if (data_ != nullptr) ::munmap(data_, capacity_);
}

void ByteBuffer::Swap(ByteBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
}

void ByteBuffer::Reserve(std::size_t room) {
    if (capacity_ - size_ >= room) return;
    if (room > SIZE_MAX / 4 - size_) throw std::bad_alloc();
    // Growing by half keeps the number of moves small without holding on to
    // much more than the bytes need.
    const std::size_t wanted = RoundUp(std::max(size_ + room, capacity_ + capacity_ / 2));
    void* grown = data_ == nullptr
                      ? ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                      : ::mremap(data_, capacity_, wanted, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) throw std::bad_alloc();
    if (wanted >= kHugePages) ::madvise(grown, wanted, MADV_HUGEPAGE);
    data_ = static_cast<char*>(grown);
    capacity_ = wanted;
}

void ByteBuffer::Trim(std::size_t keep) {
    const std::size_t kept = RoundUp(std::max({keep, size_, kGrain}));
    if (capacity_ <= 4 * kept) return;
    void* shrunk = ::mremap(data_, capacity_, kept, 0);
    if (shrunk == MAP_FAILED) return;  // keeping the memory is no fault
    capacity_ = kept;
}

}  // namespace qzt38::cli
