// The choice of kernels: the vector ones where the processor runs them (an
// engine built for WebAssembly SIMD runs only where it validates),
// unless the environment asks for the scalar ones (QZT38_FORCE_SCALAR=1), so
// that the portable path can be run and measured on any machine.
#include <cstdlib>
#include <cstring>

#include "qzt38/internal/kernels.h"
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

PathSettings& Paths() {
    static PathSettings settings;
    return settings;
}

}  // namespace qzt38::internal
