#include "qzt38/internal/result_text.h"

#include <algorithm>
#include <cstdint>

#include "qzt38/internal/huge_pages.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qzt38::internal {

void AdviseHugePages([[maybe_unused]] char* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

namespace {

// Sets the size of `text`, whose capacity is already at least `size`,
// leaving new bytes unwritten where the library allows it.
void SetSizeUnfilled(std::string& text, std::size_t size) {
#if defined(__cpp_lib_string_resize_and_overwrite)
    // The capacity is reserved first: GCC 12's resize_and_overwrite, growing
    // a string, hands the operation the grown capacity instead of the size
    // asked for.
    text.resize_and_overwrite(size, [size](char*, std::size_t) { return size; });
#else
    text.resize(size);
#endif
}

}  // namespace

std::string UnfilledText(std::size_t size) {
    std::string text;
    text.reserve(size);
    if (size >= 2 * kHugePage) AdviseHugePages(text.data(), size);
    SetSizeUnfilled(text, size);
    return text;
}

char* ExtendUnfilled(std::string& out, std::size_t count) {
    const std::size_t start = out.size();
    const std::size_t size = start + count;
    if (size > out.capacity()) {
        // Doubling keeps appending many short results linear: libstdc++'s
        // reserve doubles on its own, libc++'s (emscripten's) gives the size asked.
        out.reserve(std::max(size, 2 * out.capacity()));
        if (count >= 2 * kHugePage) AdviseHugePages(out.data() + start, count);
    }
    SetSizeUnfilled(out, size);
    return out.data() + start;
}

}  // namespace qzt38::internal
