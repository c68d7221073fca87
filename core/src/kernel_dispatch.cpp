// The choice of kernels: the vector ones where the processor runs them (an
// engine built for WebAssembly SIMD runs only where it validates),
// unless the environment asks for the scalar ones (QZT38_FORCE_SCALAR=1), so
// that the portable path can be run and measured on any machine.
#include <cstdlib>
#include <cstring>

#include "qzt38/internal/kernels.h"
#include "qzt38/internal/short_texts.h"
#include "vector_kernels.h"

namespace qzt38::internal {
namespace {

bool ScalarForced() {
#if defined(__EMSCRIPTEN__)
    // The engine's environment is its own, not the process's: the glue
    // instantiates the scalar build instead (web/src/shared_compilation.js).
    return false;
#endif
    const char* const force = std::getenv("QZT38_FORCE_SCALAR");
    return force != nullptr && std::strcmp(force, "1") == 0;
}

}  // namespace

const Kernels* VectorKernels() {
#if QZT38_AVX2_KERNELS
    static const bool avx2 =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
    if (avx2) return &Avx2Kernels();
#endif
#if QZT38_WASM_SIMD_KERNELS
    return &WasmSimdKernels();
#endif
    return nullptr;
}

const Kernels& ActiveKernels() {
    static const Kernels* const active =
        VectorKernels() != nullptr && !ScalarForced() ? VectorKernels() : &ScalarKernels();
    return *active;
}

const ShortTextKernels* ShortTextKernelsFor(std::size_t bytes) {
#if QZT38_SSE42_SHORT_TEXTS
    static const ShortTextKernels* const kernels =
        __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("popcnt") &&
                __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") && !ScalarForced()
            ? &Sse42ShortTexts()
            : nullptr;
    const std::size_t below = Paths().shortTextsBelow.load(std::memory_order_relaxed);
    if (kernels != nullptr && bytes < below && bytes <= kShortTextMost) return kernels;
#else
    static_cast<void>(bytes);
#endif
    return nullptr;
}

PathSettings& Paths() {
    static PathSettings settings;
    return settings;
}

}  // namespace qzt38::internal
