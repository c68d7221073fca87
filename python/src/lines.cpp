#include "lines.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "buffer_view.h"
#include "bytes_builder.h"
#include "python_texts.h"
#include "qzt38/qzt38.h"
#include "status_error.h"

namespace qzt38::python {

namespace py = pybind11;

namespace {

using LinesCall = qzt38_status (*)(const char*, std::size_t, qzt38_lines*) noexcept;

// A batch result of the C interface, released however the scope ends.
class LinesResult {
  public:
    LinesResult() = default;
    LinesResult(const LinesResult&) = delete;
    LinesResult& operator=(const LinesResult&) = delete;
    ~LinesResult() { qzt38_lines_free(&lines_); }

    qzt38_lines* get() { return &lines_; }

  private:
    qzt38_lines lines_ = QZT38_LINES_INIT;
};

// The input is converted in pieces of about this many bytes, cut after a
// line end, so that each piece's results are written into a buffer that
// stays in the cache before they are copied into the bytes object once.
std::atomic<std::size_t> piece_size{std::size_t{256} << 10};

// Where the piece that starts at `start` ends: just after the first LF at
// or beyond start + piece_size, or at the end of the block.
std::size_t PieceEnd(std::string_view block, std::size_t start, std::size_t piece) {
    if (block.size() - start <= piece) return block.size();
    const std::size_t last = start + piece - 1;
    const void* lf = std::memchr(block.data() + last, '\n', block.size() - last);
    return lf == nullptr ? block.size()
                         : static_cast<std::size_t>(static_cast<const char*>(lf) - block.data()) + 1;
}

// What the results of the whole block will take, judged by the first
// piece's: its ratio with an eighth to spare, at most three times the block
// (what encoding empty lines takes). Results beyond it grow the bytes.
std::size_t EstimatedSize(std::size_t block, std::size_t piece_in, std::size_t piece_out) {
    const double ratio = static_cast<double>(piece_out) / static_cast<double>(piece_in);
    const double rest = static_cast<double>(block - piece_in) * ratio * 1.125;
    const double most = 3.0 * static_cast<double>(block);
    return piece_out + static_cast<std::size_t>(rest < most ? rest : most) + 64;
}

// The block's buffer stays held, and so the object alive and its bytes in
// place, while the core reads it on this thread without the GIL; other
// Python threads run meanwhile. Texts never straddle two pieces, so the
// pieces' results one after another are the block's; `refused` gets the
// indices within the whole block. A status that gives no result raises once
// the GIL is held again, and an exception leaves the scope with the GIL
// taken again; std::bad_alloc reaches Python as MemoryError.
py::object RunWithoutGil(py::handle data, const char* function, LinesCall call,
                         std::vector<std::size_t>* refused) {
    PyObject* object = data.ptr();
    // A str has no one byte form; the caller chooses its encoding.
    if (PyUnicode_Check(object) || !PyObject_CheckBuffer(object)) ThrowWrongType(object, function, false);
    const BufferView view(object, function);
    const std::string_view block = view.bytes();
    std::optional<BytesBuilder> out;
    qzt38_status status = QZT38_ACCEPTED;
    {
        GilReleased gil;
        const std::size_t piece = piece_size.load(std::memory_order_relaxed);
        // One result serves every piece.
        LinesResult results;
        qzt38_lines& lines = *results.get();
        std::size_t texts_before = 0;
        for (std::size_t start = 0; start < block.size();) {
            const std::size_t end = PieceEnd(block, start, piece);
            status = call(block.data() + start, end - start, &lines);
            if (status != QZT38_ACCEPTED && status != QZT38_REFUSED) break;
            if (refused) {
                for (std::size_t i = 0; i < lines.refused_count; ++i)
                    refused->push_back(texts_before + lines.refused[i]);
            }
            if (!out) gil.WithGil([&] { out.emplace(EstimatedSize(block.size(), end, lines.size)); });
            out->Append({lines.text, lines.size}, gil);
            texts_before += lines.count;
            start = end;
        }
    }
    if (status != QZT38_ACCEPTED && status != QZT38_REFUSED) ThrowStatus(status);
    return out ? out->Finish() : Bytes({});
}

py::object IndexList(const std::vector<std::size_t>& indices) {
    py::object list = py::reinterpret_steal<py::object>(PyList_New(static_cast<Py_ssize_t>(indices.size())));
    if (!list) throw py::error_already_set();
    for (std::size_t i = 0; i < indices.size(); ++i) {
        PyObject* index = PyLong_FromSize_t(indices[i]);
        if (index == nullptr) throw py::error_already_set();
        PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), index);
    }
    return list;
}

}  // namespace

py::object EncodeLines(py::handle data) {
    return RunWithoutGil(data, "encode_lines", &qzt38_encode_lines, nullptr);
}

py::object DecodeLines(py::handle data) {
    return RunWithoutGil(data, "decode_lines", &qzt38_decode_lines, nullptr);
}

py::object CheckLines(py::handle data) {
    std::vector<std::size_t> failed;
    py::object encodings = RunWithoutGil(data, "check_lines", &qzt38_check_lines, &failed);
    py::object indices = IndexList(failed);
    PyObject* pair = PyTuple_Pack(2, encodings.ptr(), indices.ptr());
    if (pair == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(pair);
}

std::size_t SetPieceSize(std::size_t bytes) {
    return piece_size.exchange(bytes < 1 ? 1 : bytes);
}

}  // namespace qzt38::python
