// The buffer's memory on Windows, which has no mremap: address space is
// reserved well beyond the bytes, and pages are committed and given back
// within it, so that the bytes stay where they are while the buffer grows.
// Only past what was reserved do they move, into a reservation four times
// as large.
#include "byte_buffer.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace qzt38::cli {
namespace {

// Address space costs nothing until it is committed.
constexpr std::size_t kLeastReserved = std::size_t{1} << 30;

// The bytes reserved from `data` on that are not committed.
std::size_t ReservedAfter(char* data, std::size_t committed) {
    MEMORY_BASIC_INFORMATION region;
    if (::VirtualQuery(data + committed, &region, sizeof region) == 0 || region.AllocationBase != data ||
        region.State != MEM_RESERVE)
        return 0;
    return region.RegionSize;
}

}  // namespace

ByteBuffer::~ByteBuffer() {
    if (data_ != nullptr) ::VirtualFree(data_, 0, MEM_RELEASE);
}

void ByteBuffer::Reserve(std::size_t room) {
    if (capacity_ - size_ >= room) return;
    if (room > SIZE_MAX / 8 - size_) throw std::bad_alloc();
    const std::size_t wanted = GrownCapacity(room);
    if (data_ != nullptr && ReservedAfter(data_, capacity_) >= wanted - capacity_) {
        if (::VirtualAlloc(data_ + capacity_, wanted - capacity_, MEM_COMMIT, PAGE_READWRITE) == nullptr)
            throw std::bad_alloc();
        capacity_ = wanted;
        return;
    }
    const std::size_t reserved = std::max(kLeastReserved, 4 * wanted);
    auto* grown = static_cast<char*>(::VirtualAlloc(nullptr, reserved, MEM_RESERVE, PAGE_NOACCESS));
    if (grown == nullptr) throw std::bad_alloc();
    if (::VirtualAlloc(grown, wanted, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
        ::VirtualFree(grown, 0, MEM_RELEASE);
        throw std::bad_alloc();
    }
    if (data_ != nullptr) {
        std::memcpy(grown, data_, size_);
        ::VirtualFree(data_, 0, MEM_RELEASE);
    }
    data_ = grown;
    capacity_ = wanted;
}

void ByteBuffer::Trim(std::size_t keep) {
    const std::size_t kept = TrimmedCapacity(keep);
    if (kept == 0) return;
    // Giving the pages back is no fault to fail at: the memory stays.
    if (::VirtualFree(data_ + kept, capacity_ - kept, MEM_DECOMMIT) == 0) return;
    capacity_ = kept;
}

}  // namespace qzt38::cli
