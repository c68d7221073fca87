#include "result_text.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qzt38::detail {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Only the huge pages that lie wholly inside the buffer are advised, so no
// memory outside it is ever committed.
void AdviseHugePages([[maybe_unused]] char* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
    // A refusal only loses the speed-up.
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace

std::string MakeFramedText(std::size_t size, char frame) {
    std::string text;
    text.reserve(size);
    if (size >= 2 * kHugePage) AdviseHugePages(text.data(), size);
#if defined(__cpp_lib_string_resize_and_overwrite)
    // Reserved first: GCC 12's resize_and_overwrite, growing a string, hands
    // the operation the grown capacity instead of the size asked for.
    text.resize_and_overwrite(size, [frame](char* data, std::size_t n) {
        data[0] = frame;
        data[n - 1] = frame;
        return n;
    });
#else
    text.assign(size, frame);
#endif
    return text;
}

}  // namespace qzt38::detail
