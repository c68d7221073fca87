// encode_lines(), decode_lines() and check_lines(): many texts in one call,
// converted without the GIL.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>

namespace qzt38::python {

// Each takes a bytes-like block of LF- or CRLF-ended texts and gives the
// results, one LF-ended line each, as bytes.
pybind11::object EncodeLines(pybind11::handle data);
pybind11::object DecodeLines(pybind11::handle data);

// (the encodings as above, the list of the indices from 0 of the texts that
// are refused or do not come back)
pybind11::object CheckLines(pybind11::handle data);

// Sets how many bytes of the input, at least, each piece converted at once
// holds (from 1; 256 KiB unless set), and returns the previous size. For tests.
std::size_t SetPieceSize(std::size_t bytes);

}  // namespace qzt38::python
