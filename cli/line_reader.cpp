#include "line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

bool LineReader::HasBufferedLine() const {
    return std::memchr(buffer_.data() + begin_, '\n', end_ - begin_) != nullptr;
}

bool LineReader::Fill(bool& error) {
    if (begin_ > 0) {  // keep the partial line at the front
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        scanned_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            eof_ = true;
            return false;
        }
        if (errno != EINTR) {
            error = true;
            eof_ = true;
            return false;
        }
    }
}

bool LineReader::Next(std::string_view& line, bool& error) {
    for (;;) {
        const void* newline = std::memchr(buffer_.data() + scanned_, '\n', end_ - scanned_);
        if (newline != nullptr) {
            const auto stop = static_cast<std::size_t>(static_cast<const char*>(newline) - buffer_.data());
            const char* start = buffer_.data() + begin_;
            std::size_t length = stop - begin_;
            if (length > 0 && start[length - 1] == '\r') --length;
            line = std::string_view(start, length);
            begin_ = scanned_ = stop + 1;
            return true;
        }
        scanned_ = end_;
        if (eof_ || !Fill(error)) {
            if (begin_ == end_) return false;
            const char* rest = buffer_.data() + begin_;
            std::size_t length = end_ - begin_;
            if (rest[length - 1] == '\r') --length;
            line = std::string_view(rest, length);
            begin_ = scanned_ = end_;
            return true;
        }
    }
}
