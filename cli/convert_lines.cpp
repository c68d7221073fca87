/*
 * Runs each text through the codec and gathers the results in a ConvertedLines, which PrintLines
 * then hands to the output in order. Several ConvertLines calls may add to the same ConvertedLines
 * before Clear empties it. Its running count of texts keeps the mismatch places continuous across
 * those calls.
 */
#include "convert_lines.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "output.h"
#include "qzt38/less_ambig.h"

namespace {

constexpr qzt38::SchemeConstants kScheme = qzt38::ShippedSchemeConstants();

bool IsUnacceptable(std::string_view result) {
    // A result shorter than the prefix is cut to its own length and compares unequal.
    return result.substr(0, qzt38::kUnacceptableInputPrefix.size()) == qzt38::kUnacceptableInputPrefix;
}

// Results from this size on are kept as pieces of their own.
constexpr std::size_t kOwnPiece = 1 << 20;

void AppendLine(ConvertedLines& out, std::string result) {
    if (out.pieces.empty()) out.pieces.emplace_back();
    if (result.size() >= kOwnPiece) {
        out.pieces.push_back(std::move(result));
        // The LF opens a new piece, to which later short results are appended, so the long one is
        // not touched again. A long first result leaves piece 0 empty.
        out.pieces.emplace_back("\n");
        return;
    }
    out.pieces.back().append(result).push_back('\n');
}

}  // namespace

void ConvertedLines::Clear() {
    pieces.resize(std::min<std::size_t>(pieces.size(), 1));
    if (!pieces.empty()) pieces.front().clear();
    mismatches.clear();
    texts = 0;
    allConverted = true;
}

void ConvertLines(Command command, std::span<const std::string_view> texts, ConvertedLines& out) {
    std::size_t index = out.texts;
    for (std::string_view text : texts) {
        switch (command) {
            case Command::Encode: {
                std::string result = qzt38::EncodeToLessAmbigUsing(kScheme, text);
                out.allConverted &= result != qzt38::kInvalidInputText;
                AppendLine(out, std::move(result));
                break;
            }
            case Command::Decode: {
                std::string result = qzt38::DecodeFromLessAmbigUsing(kScheme, text);
                out.allConverted &= !IsUnacceptable(result);
                AppendLine(out, std::move(result));
                break;
            }
            case Command::Check: {
                std::string encoded = qzt38::EncodeToLessAmbigUsing(kScheme, text);
                const bool survives = qzt38::DecodeFromLessAmbigUsing(kScheme, encoded) == text;
                AppendLine(out, std::move(encoded));
                if (!survives) {
                    // Taken after the append, so the end lies past the LF: "ab" in an empty piece
                    // 0 gives end 3, while a long first result gives piece 2 and end 1.
                    out.mismatches.push_back({out.pieces.size() - 1, out.pieces.back().size(), index});
                    out.allConverted = false;
                }
                break;
            }
        }
        ++index;
    }
    out.texts += texts.size();
}

bool PrintLines(const ConvertedLines& converted, std::size_t firstNumber, Output& out) {
    std::size_t mismatch = 0;
    for (std::size_t piece = 0; piece < converted.pieces.size(); ++piece) {
        const std::string_view text = converted.pieces[piece];
        std::size_t printed = 0;
        // Mismatches were added in the order of their lines, so one cursor serves all pieces. With
        // ends 3 and 7 in a piece of 10 bytes, bytes 0-2 and 3-6 each go out before their report,
        // and 7-9 after the loop.
        for (; mismatch < converted.mismatches.size() && converted.mismatches[mismatch].piece == piece;
             ++mismatch) {
            const ConvertedLines::Mismatch& at = converted.mismatches[mismatch];
            out.Append(text.substr(printed, at.end - printed));
            out.Flush();
            printed = at.end;
            std::fprintf(stderr, "lessambig: text %zu does not survive the round trip\n",
                         firstNumber + at.index);
        }
        out.Append(text.substr(printed));
    }
    return converted.allConverted;
}
