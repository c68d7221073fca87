// The WebAssembly SIMD kernels as one set: this instruction set's encoder
// and decoder in the passes that every instruction set shares. The vector
// layout is taken from the byte tables, as for any scheme.
#include "../vector_kernels.h"

#if QZT38_WASM_SIMD_KERNELS

#include "../vector_layout.h"
#include "decoder.h"
#include "encoder.h"
// The shared walks, after the vectors they are written against.
#include "../simd/batches.h"
#include "../simd/single_texts.h"

namespace qzt38::internal::wasm_simd128 {
namespace {

static_assert(Vector::kLanes <= kWidestVector);
static_assert(Encoder::kMostStored <= kWriteSlack && Decoder::kMostStored <= kWriteSlack);

constexpr Kernels kWasmSimd{
    .scanInput = simd::ScanInput<Encoder>,
    .writeBody = simd::WriteBody<Encoder>,
    .encodeBody = simd::ScanThenWriteBody<Encoder>,
    .scanBody = simd::ScanBody<Decoder>,
    .writeOriginal = simd::WriteOriginal<Decoder>,
    .decodeBody = simd::ScanThenWriteOriginal<Decoder>,
    .encodeTexts = simd::EncodeTexts<Encoder>,
    .decodeTexts = simd::DecodeTexts<Decoder>,
    .checkTexts = simd::CheckTexts<Encoder, Decoder>,
    .layOutEncoding = nullptr,
    .layOutDecoding = nullptr,
    .encodingFromBytes = VectorEncodingFromBytes,
    .decodingFromBytes = VectorDecodingFromBytes,
};
// The single-text passes are called without a check.
static_assert(kWasmSimd.scanInput && kWasmSimd.writeBody && kWasmSimd.encodeBody && kWasmSimd.scanBody &&
              kWasmSimd.writeOriginal && kWasmSimd.decodeBody);

}  // namespace
}  // namespace qzt38::internal::wasm_simd128

namespace qzt38::internal {

const Kernels& WasmSimdKernels() {
    return wasm_simd128::kWasmSimd;
}

}  // namespace qzt38::internal

#endif
