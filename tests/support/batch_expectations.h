// The three batch calls side by side, and what a block of texts must give
// through them, from the plain conversions one text at a time: the results,
// each followed by an LF, and the indices of the refused texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "qzt38/less_ambig.h"
#include "reference_conversions.h"
#include "shared_texts.h"

namespace qzt38 {

enum class Batch { Encode, Decode, Check };

inline std::size_t RunBatch(Batch batch, std::string_view block, std::string& out,
                            std::vector<std::size_t>* refused) {
    switch (batch) {
        case Batch::Encode:
            return EncodeLines(block, out, refused);
        case Batch::Decode:
            return DecodeLines(block, out, refused);
        case Batch::Check:
            return CheckLines(block, out, refused);
    }
    return 0;
}

struct Expected {
    std::string out;
    std::vector<std::size_t> refused;
};

inline Expected OneCallEach(Batch batch, const std::vector<std::string>& textsOfBlock) {
    Expected expected;
    for (std::size_t i = 0; i < textsOfBlock.size(); ++i) {
        const std::string& text = textsOfBlock[i];
        std::string result;
        bool refused = false;
        if (batch == Batch::Decode) {
            result = reference::Decode(text);
            refused = text.empty() || result == texts::Unacceptable(text.substr(0, 1));
        } else {
            result = reference::Encode(text);
            refused = result == texts::kInvalidInput ||
                      (batch == Batch::Check && reference::Decode(result) != text);
        }
        expected.out += result + "\n";
        if (refused) expected.refused.push_back(i);
    }
    return expected;
}

}  // namespace qzt38
