#include "byte_streams.h"

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "exit_status.h"

namespace {

// Only a mapped file that shrank gives SIGBUS here.
void FileShrank(int) {
    static constexpr char kMessage[] =
        "lessambig: reading standard input: the file shrank while it was read\n";
    // The status tells the fault even when the message cannot be written.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    ::_exit(static_cast<int>(ExitStatus::InputOutput));
}

}  // namespace

FdSource::~FdSource() {
    if (mapping_ != nullptr) ::munmap(mapping_, mapped_);
}

std::string_view FdSource::Whole() {
    struct stat file;
    if (::fstat(fd_, &file) != 0 || !S_ISREG(file.st_mode)) return {};
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0 || at >= file.st_size) return {};
    const std::size_t size = static_cast<std::size_t>(file.st_size);
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (mapping == MAP_FAILED) return {};
    struct sigaction action {};
    action.sa_handler = FileShrank;
    ::sigaction(SIGBUS, &action, nullptr);
    mapping_ = mapping;
    mapped_ = size;
    // Taken as read, as a reader after this program would expect.
    ::lseek(fd_, file.st_size, SEEK_SET);
    skipped_ = static_cast<std::size_t>(at);
    return {static_cast<const char*>(mapping) + skipped_, size - skipped_};
}

void FdSource::Release(std::size_t bytes) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t whole = (skipped_ + bytes) / page * page;
    // The pages stay in the file cache; only this process lets go of them.
    if (mapping_ != nullptr && whole > 0) ::madvise(mapping_, whole, MADV_DONTNEED);
}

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
