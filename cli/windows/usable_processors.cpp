#include <windows.h>

#include <bit>

#include "worker_pool.h"

namespace qzt38::cli {

// The processors of the process's affinity: those of its processor group,
// which is all of them on a machine of up to 64.
std::size_t UsableProcessors() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) == 0) return 1;
    const int count = std::popcount(static_cast<unsigned long long>(process));
    return count > 0 ? static_cast<std::size_t>(count) : 1;
}

}  // namespace qzt38::cli
