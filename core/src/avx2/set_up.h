// The AVX2 vector set-up: the vector layout made straight from the
// constants, with vector compares and variable shifts into bit sets, so
// that a call's set-up costs a few dozen nanoseconds.
#pragma once

#include "vectors.h"

QZT38_AVX2_BEGIN

namespace qzt38::internal::avx2 {

// The vector layout of `constants`, or false (nothing laid out or reported)
// where the scheme does not suit it: characters above 127, more than 64 in
// sAlphaNum or 31 in sNotAllowed, a character twice in a set (the broken
// scheme among them), fewer safe characters than escapable ones, or, for
// encoding, the byte 0 in sAlphaNum (which might be a safe character). The byte tables take those schemes,
// their consistency guard reporting the broken one.
bool LayOutEncoding(const SchemeConstants& constants, EncodeTable& table);
bool LayOutDecoding(const SchemeConstants& constants, DecodeTable& table);

}  // namespace qzt38::internal::avx2

QZT38_AVX2_END
