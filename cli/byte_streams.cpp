#include "byte_streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

long FdSource::Read(char* into, std::size_t room) {
    for (;;) {
        const ssize_t n = ::read(fd_, into, room);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) return -errno;
    }
}

bool FdSource::Waiting() {
    pollfd waiting{fd_, POLLIN, 0};
    // An error or a hang-up also makes read return at once.
    return ::poll(&waiting, 1, 0) > 0;
}

int FdSink::Write(std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A write that takes nothing would be retried for ever.
        if (n == 0) return EIO;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}
