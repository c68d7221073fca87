// Reads a file descriptor in large blocks that end at a line end, so that a
// block can be converted while the next one is read. Memory grows with the
// longest line, never with the number of lines.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Bytes read, in memory that is kept and only ever grows, so that reading
// into it neither fills nor maps it anew.
struct Block {
    std::vector<char> memory;
    std::size_t size = 0;
    std::string_view Bytes() const { return {memory.data(), size}; }
};

class BlockReader {
  public:
    explicit BlockReader(int fd) : fd_(fd) {}

    // Replaces `block` with the next whole lines of input, each with its LF,
    // and at the end of input with the last line even without one. Reads
    // more only while no line is complete or input is ready, so a line is
    // handed out as soon as it has arrived. False at the end of input; sets
    // `error` when reading fails.
    bool Next(Block& block, bool& error);
    // Whether Next would return without waiting for input.
    bool Ready() const;

  private:
    static constexpr std::size_t kBlock = 1 << 20;
    // Read a quarter block at a time: a read into memory that stays in the
    // processor's cache runs faster while the worker threads are busy.
    static constexpr std::size_t kRead = kBlock / 4;
    bool ReadMore(Block& block, bool& error);

    int fd_;
    std::vector<char> carry_;  // the start of a line that the last block did not end
    bool eof_ = false;
};

// The lines of some whole lines of a block, without their LF or CRLF ends.
void SplitLines(std::string_view bytes, std::vector<std::string_view>& lines);
