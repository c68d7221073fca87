/*
 * Wraps the byte-at-a-time passes in functions whose signatures fit the Kernels slots, and gathers
 * them in one constant table. Callers get the table from ScalarKernels and reach each pass through
 * a function pointer. The wrappers keep no state, so results depend only on the arguments.
 */
#include "qzt38/internal/kernels.h"
#include "scalar_passes.h"

namespace qzt38::internal {
namespace {

ScanResult ScanInput(const EncodeTable& table, const char* in, std::size_t n) {
    return ScanInputBytes(table, in, n);
}

void WriteBody(const EncodeTable& table, const char* in, std::size_t n, char* out, char* outEnd) {
    WriteBodyBytes(table, in, n, out, outEnd);
}

ScanResult EncodeBody(const EncodeTable& table, const char* in, std::size_t n, char* out, char* outEnd) {
    return EncodeBodyBytes(table, in, n, out, outEnd);
}

// The slot has no room for the last argument, so it is fixed to false here; WriteOriginal passes
// the same value.
ScanResult ScanBody(const DecodeTable& table, const char* body, std::size_t n) {
    return ScanBodyBytes(table, body, n, false);
}

void WriteOriginal(const DecodeTable& table, const char* body, std::size_t n, char* out, char* outEnd) {
    WriteOriginalBytes(table, body, n, out, outEnd, false);
}

ScanResult DecodeBody(const DecodeTable& table, const char* body, std::size_t n, char* out, char* outEnd) {
    return DecodeBodyBytes(table, body, n, out, outEnd);
}

// The byte-at-a-time kernels have no batch passes or vector layout of their own.
constexpr Kernels kScalar{
    .scanInput = ScanInput,
    .writeBody = WriteBody,
    .encodeBody = EncodeBody,
    .scanBody = ScanBody,
    .writeOriginal = WriteOriginal,
    .decodeBody = DecodeBody,
    .encodeTexts = nullptr,
    .decodeTexts = nullptr,
    .checkTexts = nullptr,
    .layOutEncoding = nullptr,
    .layOutDecoding = nullptr,
    .encodingFromBytes = nullptr,
    .decodingFromBytes = nullptr,
};

}  // namespace

// The table is a compile-time constant with static storage, so the reference stays valid for the
// whole program; slots set to nullptr must be tested before a call.
const Kernels& ScalarKernels() {
    return kScalar;
}

}  // namespace qzt38::internal
