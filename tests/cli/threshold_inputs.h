// Inputs for the filter run with small sizes: lines of every length around
// each size at which the filter changes its ways, with refused bytes, escape
// characters and CRs at the edges of its pieces.
#pragma once

#include <random>
#include <string>
#include <string_view>

#include "filter_sizes.h"

namespace qzt38::cli::test::threshold_inputs {

// Sizes small enough that a few hundred bytes reach every path. The window
// is a page, so that a mapped file moves its window often; the inputs below
// count as big files, with blocks and windows of their own.
inline FilterSizes Small() {
    FilterSizes sizes;
    sizes.piece = 7;
    sizes.longLine = 40;
    sizes.block = 64;
    sizes.fileBlock = 50;
    sizes.parallelBlock = 16;
    sizes.read = 5;
    sizes.window = 4096;
    sizes.bigFile = 8000;
    sizes.bigFileBlock = 90;
    sizes.bigFileWindow = 8192;
    sizes.searchPiece = 3;
    sizes.partLineRead = 20;
    sizes.fileBlocks = 5;
    sizes.filePart = 8;
    sizes.partLines = 1;
    sizes.lineSample = 30;
    return sizes;
}

// One line of `length` bytes of a kind, with an odd byte at `at` when it
// is inside the line.
inline std::string LineOf(std::mt19937& random, std::size_t length, std::size_t at) {
    static constexpr std::string_view kAlphaNum =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static constexpr std::string_view kBody = "346789ABCDEFGHJKMNPQRTUVWXYabcdefghjkmnpqrtuvwyx";
    static constexpr std::string_view kOdd[] = {"\r", "\r\r", ".", "x", "0", {"\0", 1}, "p", "xx"};
    std::string line;
    const std::size_t kind = random() % 4;
    for (std::size_t i = 0; i < length; ++i) {
        const std::string_view pool = kind == 0 ? kAlphaNum : kind == 1 ? kBody : kind == 2 ? "x" : "K";
        line += pool[random() % pool.size()];
    }
    if (kind == 1 || kind == 2) {
        if (!line.empty()) line.front() = 'p';
        if (line.size() > 1) line.back() = 'p';
    }
    if (at < line.size()) {
        const std::string_view odd = kOdd[random() % std::size(kOdd)];
        line.replace(at, std::min(odd.size(), line.size() - at), odd.substr(0, line.size() - at));
    }
    return line;
}

// Lines around every size of `sizes`, each with or without an odd byte at
// or next to a piece's edge, ended by LF or CRLF; the last one may have no
// line end or end in a CR.
inline std::string Input(const FilterSizes& sizes, unsigned seed) {
    std::mt19937 random(seed);
    const std::size_t edges[] = {
        sizes.piece, 2 * sizes.piece,   sizes.longLine,      sizes.block,        sizes.fileBlock,
        sizes.read,  sizes.searchPiece, sizes.parallelBlock, sizes.bigFileBlock, sizes.partLineRead};
    std::string input;
    for (int round = 0; round < 6; ++round) {
        for (const std::size_t edge : edges) {
            for (std::size_t length = edge > 2 ? edge - 2 : 0; length <= edge + 2; ++length) {
                std::size_t at = std::string::npos;
                if (random() % 3 != 0) {
                    const std::size_t piece = sizes.piece;
                    const std::size_t near = (1 + random() % 4) * piece;
                    at = near - 2 + random() % 4;
                }
                input += LineOf(random, length, at);
                input += random() % 4 == 0 ? "\r\n" : "\n";
            }
        }
        // Short lines in between, so that blocks of lines come and go.
        for (std::size_t k = random() % 20; k > 0; --k)
            input += LineOf(random, random() % 6, random() % 6) + "\n";
    }
    // Every piece boundary of a line of a few windows, for the mapped file.
    input += LineOf(random, 3 * sizes.window + 5, 2 * sizes.window) + "\n";
    switch (random() % 3) {
        case 0:
            input += LineOf(random, sizes.longLine + 3, std::string::npos);
            break;
        case 1:
            input += LineOf(random, sizes.longLine + 3, std::string::npos) + "\r";
            break;
        default:
            break;
    }
    return input;
}

}  // namespace qzt38::cli::test::threshold_inputs
