// The AVX2 kernels as one set: this instruction set's encoder, decoder and
// set-up in the passes that every instruction set shares.
#include "../vector_kernels.h"

#if QZT38_AVX2_KERNELS

#include "../vector_layout.h"
#include "decoder.h"
#include "encoder.h"
#include "one_pass_decoder.h"
#include "one_pass_encoder.h"
#include "set_up.h"

QZT38_AVX2_BEGIN

#include "../simd/batches.h"
#include "../simd/single_texts.h"

namespace qzt38::internal::avx2 {
namespace {

static_assert(Vector::kLanes <= kWidestVector);
static_assert(Encoder::kMostStored <= kWriteSlack && Decoder::kMostStored <= kWriteSlack);

constexpr Kernels kAvx2{
    .scanInput = simd::ScanInput<Encoder>,
    .writeBody = simd::WriteBody<Encoder>,
    .encodeBody = simd::EncodeBody<OnePassEncoder>,
    .scanBody = simd::ScanBody<Decoder>,
    .writeOriginal = simd::WriteOriginal<Decoder>,
    .decodeBody = simd::DecodeBody<OnePassDecoder>,
    .encodeTexts = simd::EncodeTexts<TextsEncoder>,
    .decodeTexts = simd::DecodeTexts<Decoder>,
    .checkTexts = simd::CheckTexts<TextsEncoder, Decoder>,
    .layOutEncoding = LayOutEncoding,
    .layOutDecoding = LayOutDecoding,
    .encodingFromBytes = VectorEncodingFromBytes,
    .decodingFromBytes = VectorDecodingFromBytes,
};

}  // namespace
}  // namespace qzt38::internal::avx2

QZT38_AVX2_END

namespace qzt38::internal {

const Kernels& Avx2Kernels() {
    return avx2::kAvx2;
}

}  // namespace qzt38::internal

#endif
