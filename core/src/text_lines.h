// The walk over the texts of a block that both batch conversions share.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qzt38::detail {

// Appends `first`, `second` and a line end to `lines`.
inline void AppendLine(std::string& lines, std::string_view first, std::string_view second) {
    lines.append(first).append(second).push_back('\n');
}

// Calls convert(text, out) for each text of `block` in order; it appends the
// text's result and its line end to out and returns false when it refused
// the text. Texts end at LF, and a CR right before the LF belongs to the line
// end. Should a conversion throw, out and refused are first put back as the
// texts before it left them.
template <typename Convert>
std::size_t ConvertLines(std::string_view block, std::string& out, std::vector<std::size_t>* refused,
                         Convert convert) {
    std::size_t index = 0;
    std::size_t start = 0;
    while (start < block.size()) {
        const void* lf = std::memchr(block.data() + start, '\n', block.size() - start);
        const std::size_t end = lf != nullptr
                                    ? static_cast<std::size_t>(static_cast<const char*>(lf) - block.data())
                                    : block.size();
        std::size_t textEnd = end;
        if (lf != nullptr && textEnd > start && block[textEnd - 1] == '\r') --textEnd;
        const std::string_view text = block.substr(start, textEnd - start);

        const std::size_t mark = out.size();
        try {
            if (!convert(text, out) && refused != nullptr) refused->push_back(index);
        } catch (...) {
            out.resize(mark);
            throw;
        }
        ++index;
        start = end + 1;
    }
    return index;
}

}  // namespace qzt38::detail
