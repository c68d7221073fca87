#include "output.h"

#include <unistd.h>

#include <cerrno>

void Output::Append(std::string_view data) {
    if (buffer_.size() + data.size() > kLimit) Flush();
    // Large pieces go out as they are, without a copy into the buffer.
    if (data.size() >= kLimit / 8) {
        Flush();
        Write(data);
        return;
    }
    buffer_.append(data);
}

void Output::Flush() {
    Write(buffer_);
    buffer_.clear();
}

void Output::Write(std::string_view data) {
    while (!data.empty() && !failed_) {
        const ssize_t n = ::write(STDOUT_FILENO, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            break;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}
