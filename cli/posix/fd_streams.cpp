// The standard streams as file descriptors: pipes and terminals read,
// regular files mapped.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <new>

#include "byte_streams.h"
#include "exit_status.h"

namespace qzt38::cli {
namespace {

// A pipe's buffer is grown to this, so that one read takes a large block;
// more than an unprivileged process may ask for is refused and no fault.
constexpr int kPipeBuffer = 1 << 20;

// The one mapping the fault handler tells about.
struct MappedWindow {
    std::atomic<const char*> start{nullptr};
    std::atomic<std::size_t> size{0};
    std::atomic<std::size_t> offset{0};  // of its first byte in the file
    std::atomic<int> fd{-1};
};
MappedWindow gWindow;

// Grows the buffer of `fd` when it is a pipe; a refusal leaves it as it is.
void GrowPipe(int fd) {
    struct stat file;
    if (::fstat(fd, &file) == 0 && S_ISFIFO(file.st_mode)) ::fcntl(fd, F_SETPIPE_SZ, kPipeBuffer);
}

int WriteWhole(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A write that takes nothing would be retried for ever.
        if (n == 0) return EIO;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

void Say(std::string_view line) {
    // The status tells the fault even when the message cannot be written.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

// Runs on the thread that touched the mapping; only async-signal-safe calls.
void MappingFault(int signal, siginfo_t* info, void*) {
    const char* address = static_cast<const char*>(info->si_addr);
    const char* start = gWindow.start.load();
    const std::size_t size = gWindow.size.load();
    struct stat file;
    if (start == nullptr || address < start || address >= start + size ||
        ::fstat(gWindow.fd.load(), &file) != 0) {
        // Not a fault of the input: the default action tells it.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const std::size_t offset = gWindow.offset.load() + static_cast<std::size_t>(address - start);
    Say("lessambig: reading standard input: ");
    Say(MappingFaultMessage(offset, static_cast<std::size_t>(file.st_size)));
    Say("\n");
    ::_exit(static_cast<int>(ExitStatus::InputOutput));
}

}  // namespace

FdSource::~FdSource() {
    Unmap();
}

void FdSource::Unmap() {
    if (mapping_ == nullptr) return;
    gWindow.start = nullptr;
    gWindow.size = 0;
    ::munmap(mapping_, mapped_);
    mapping_ = nullptr;
    mapped_ = 0;
}

std::size_t FdSource::MappableSize() {
    struct stat file;
    if (readBefore_ || ::fstat(fd_, &file) != 0 || !S_ISREG(file.st_mode)) return 0;
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0 || at >= file.st_size) return 0;
    struct sigaction action {};
    action.sa_sigaction = MappingFault;
    action.sa_flags = SA_SIGINFO;
    ::sigaction(SIGBUS, &action, nullptr);
    gWindow.fd = fd_;
    // Taken as read, as a reader after this program would expect.
    ::lseek(fd_, file.st_size, SEEK_SET);
    start_ = static_cast<std::size_t>(at);
    readBefore_ = true;
    return static_cast<std::size_t>(file.st_size - at);
}

std::string_view FdSource::Map(std::size_t from, std::size_t size) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t offset = (start_ + from) / page * page;
    const std::size_t skipped = start_ + from - offset;
    void* mapping = MAP_FAILED;
    std::size_t kept = 0;  // bytes of the mapping before that stay mapped
    if (mapping_ != nullptr && offset == gWindow.offset && size > 0) {
        // The same start, grown for a long line: the pages already touched
        // stay mapped.
        gWindow.start = nullptr;
        mapping = ::mremap(mapping_, mapped_, skipped + size, MREMAP_MAYMOVE);
        if (mapping == MAP_FAILED) {
            Unmap();
        } else {
            kept = std::min(mapped_, skipped + size) / page * page;
        }
    } else {
        Unmap();
        if (size == 0) return {};
    }
    if (mapping == MAP_FAILED)
        mapping = ::mmap(nullptr, skipped + size, PROT_READ, MAP_PRIVATE, fd_, static_cast<off_t>(offset));
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    // The bytes not mapped before are read ahead of the threads' faults.
    if (skipped + size > kept)
        ::madvise(static_cast<char*>(mapping) + kept, skipped + size - kept, MADV_WILLNEED);
    mapping_ = mapping;
    mapped_ = skipped + size;
    gWindow.offset = offset;
    gWindow.size = mapped_;
    gWindow.start = static_cast<const char*>(mapping);
    return {static_cast<const char*>(mapping) + skipped, size};
}

bool FdSource::Holds(std::size_t end) {
    struct stat file;
    if (::fstat(fd_, &file) != 0) return true;  // nothing tells otherwise
    return static_cast<std::size_t>(file.st_size) >= start_ + end;
}

long FdSource::Read(char* into, std::size_t room) {
    if (!readBefore_) {
        readBefore_ = true;
        GrowPipe(fd_);
    }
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
    return WriteGathered({&data, 1});
}

int FdSink::WriteGathered(std::span<const std::string_view> parts) {
    if (!written_) {
        written_ = true;
        GrowPipe(fd_);
    }
    iovec vectors[IOV_MAX];
    while (!parts.empty()) {
        const std::size_t count = std::min<std::size_t>(parts.size(), IOV_MAX);
        std::size_t bytes = 0;
        for (std::size_t k = 0; k < count; ++k) {
            vectors[k] = {const_cast<char*>(parts[k].data()), parts[k].size()};
            bytes += parts[k].size();
        }
        // Nothing to write asks nothing of the system.
        if (bytes == 0) {
            parts = parts.subspan(count);
            continue;
        }
        const ssize_t n = ::writev(fd_, vectors, static_cast<int>(count));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A write that takes nothing would be retried for ever.
        if (n == 0) return EIO;
        std::size_t written = static_cast<std::size_t>(n);
        while (!parts.empty() && written >= parts.front().size()) {
            written -= parts.front().size();
            parts = parts.subspan(1);
        }
        // The rest of a part cut short goes out alone before the next ones.
        if (written > 0) {
            if (const int error = WriteWhole(fd_, parts.front().substr(written)); error != 0) return error;
            parts = parts.subspan(1);
        }
    }
    return 0;
}

}  // namespace qzt38::cli
