// Large buffers written once, front to back, on huge pages: the kernel then
// supplies their memory in a few faults instead of one per 4 KiB page.
#pragma once

#include <cstddef>

namespace qzt38::internal {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Advises the huge pages that lie wholly inside the `size` bytes at `data`,
// so that no memory outside them is ever committed. A refusal only loses the
// speed-up; elsewhere than on Linux it does nothing.
void AdviseHugePages(char* data, std::size_t size);

}  // namespace qzt38::internal
