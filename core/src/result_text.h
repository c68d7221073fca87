// Allocation of an encoding's result.
#pragma once

#include <cstddef>
#include <string>

namespace qzt38::detail {

// A string of `size` bytes (at least 2), allocated once, whose first and last
// bytes are `frame`. The bytes between are for the caller to write, all of
// them, before the string is read. Where the library allows it they are not
// filled first, and large results are advised onto huge pages: the kernel
// then supplies their memory in a few faults instead of one per 4 KiB page,
// which otherwise costs more than the conversion itself.
std::string MakeFramedText(std::size_t size, char frame);

}  // namespace qzt38::detail
