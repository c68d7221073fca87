// Reads a file descriptor line by line in large blocks. A line is handed out
// without its LF or CRLF end, and a last line without an end is still a line.
// Memory grows with the longest line, never with the number of lines.
#pragma once

#include <string_view>
#include <vector>

class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd), buffer_(kBlock) {}

    // The next line, or false at the end of the input. The view stays valid
    // until the next call. Sets `error` when reading fails.
    bool Next(std::string_view& line, bool& error);
    // Whether the next line can be had without waiting for more input.
    bool HasBufferedLine() const;

private:
    static constexpr std::size_t kBlock = 1 << 20;
    bool Fill(bool& error);

    int fd_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;  // first unread byte
    std::size_t end_ = 0;    // one past the last byte read
    std::size_t scanned_ = 0;
    bool eof_ = false;
};
