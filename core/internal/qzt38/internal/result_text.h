// Allocation of results whose bytes the conversions write themselves.
#pragma once

#include <cstddef>
#include <string>

namespace qzt38::internal {

// A string of `size` bytes, allocated once, for the caller to write, all of
// them, before the string is read. Where the library allows it they are not
// filled first, and large results are advised onto huge pages: the kernel
// then supplies their memory in a few faults instead of one per 4 KiB page,
// which otherwise costs more than the conversion itself.
[[nodiscard]] std::string UnfilledText(std::size_t size);

// Lengthens `out` by `count` bytes for the caller to write, growing its
// capacity geometrically, and returns where they start.
[[nodiscard]] char* ExtendUnfilled(std::string& out, std::size_t count);

}  // namespace qzt38::internal
