// The vector kernel sets that a build holds. Each is compiled for its own
// instruction set alone, so the rest of the build runs on any processor of
// its kind; the dispatch (kernel_dispatch.cpp) hands a set out only where
// the processor runs it.
#pragma once

#include "qzt38/internal/kernels.h"

// The AVX2 kernels: on x86-64, with the compilers whose target regions let
// a source file use AVX2 on its own.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QZT38_AVX2_KERNELS 1
#else
#define QZT38_AVX2_KERNELS 0
#endif

// The WebAssembly SIMD kernels: in the engine built with -msimd128 (web/),
// which is loaded only where the engine validates SIMD.
#if defined(__wasm_simd128__)
#define QZT38_WASM_SIMD_KERNELS 1
#else
#define QZT38_WASM_SIMD_KERNELS 0
#endif

namespace qzt38::internal {

#if QZT38_AVX2_KERNELS
// For processors with AVX2, POPCNT and BMI1.
[[nodiscard]] const Kernels& Avx2Kernels();
#endif
#if QZT38_WASM_SIMD_KERNELS
[[nodiscard]] const Kernels& WasmSimdKernels();
#endif

}  // namespace qzt38::internal
