// A regular file read at any place, which the threads do at once.
#include <unistd.h>

#include <cerrno>

#include "byte_streams.h"

namespace qzt38::cli {

long FdSource::ReadAt(std::size_t from, char* into, std::size_t size) {
    std::size_t read = 0;
    while (read < size) {
        const ssize_t n = ::pread(fd_, into + read, size - read, static_cast<off_t>(start_ + from + read));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -errno;
        if (n == 0) break;  // the end of the file
        read += static_cast<std::size_t>(n);
    }
    return static_cast<long>(read);
}

}  // namespace qzt38::cli
