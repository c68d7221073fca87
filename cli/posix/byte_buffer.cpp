#include "byte_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace qzt38::cli {
namespace {

// From this size on, the kernel is asked for huge pages: far fewer page
// faults for a long line.
constexpr std::size_t kHugePages = 8 << 20;

}  // namespace

ByteBuffer::~ByteBuffer() {
    if (data_ != nullptr) ::munmap(data_, capacity_);
}

void ByteBuffer::Reserve(std::size_t room) {
    if (capacity_ - size_ >= room) return;
    if (room > SIZE_MAX / 4 - size_) throw std::bad_alloc();
    const std::size_t wanted = GrownCapacity(room);
    void* grown = data_ == nullptr
                      ? ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                      : ::mremap(data_, capacity_, wanted, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) throw std::bad_alloc();
    if (wanted >= kHugePages) ::madvise(grown, wanted, MADV_HUGEPAGE);
    data_ = static_cast<char*>(grown);
    capacity_ = wanted;
}

void ByteBuffer::Trim(std::size_t keep) {
    const std::size_t kept = TrimmedCapacity(keep);
    if (kept == 0) return;
    void* shrunk = ::mremap(data_, capacity_, kept, 0);
    if (shrunk == MAP_FAILED) return;  // keeping the memory is no fault
    capacity_ = kept;
}

}  // namespace qzt38::cli
