// Where the filter reads from and writes to: file descriptors in the
// program, scripted fakes in the tests.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace qzt38::cli {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Reads at most `room` bytes into `into`: the count read, 0 at the end
    // of input, or -errno when reading failed.
    virtual long Read(char* into, std::size_t room) = 0;
    // Whether Read would return without waiting for input.
    virtual bool Waiting() = 0;

    // Input that can be mapped rather than read (a regular file): the bytes
    // it holds, from where reading would start; 0 when it must be read. Once
    // this is not 0, the input counts as read.
    virtual std::size_t MappableSize() { return 0; }
    // Maps bytes [from, from + size) of that input, in place of those mapped
    // before, which may no longer be used. Throws std::bad_alloc when there
    // is no room for them.
    virtual std::string_view Map(std::size_t from, std::size_t size);
    // Whether that input can also be read at any place, from any thread:
    // then the threads that convert its blocks read them themselves.
    virtual bool ReadsAt() const { return false; }
    // Reads up to `size` bytes of that input from `from` into `into`: the
    // count read, less only where the input ends, or -errno.
    virtual long ReadAt(std::size_t from, char* into, std::size_t size);
    // Whether the input still holds its first `end` bytes: false once the
    // file shrank below them, when what was mapped of them is not theirs.
    virtual bool Holds(std::size_t end) {
        static_cast<void>(end);
        return true;
    }
};

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // Writes all of `data`: 0, or the errno of the write that failed.
    virtual int Write(std::string_view data) = 0;
    // Writes all of `parts`, one after another, as Write does; stops at the
    // first that fails.
    virtual int WriteGathered(std::span<const std::string_view> parts);
};

class FdSource final : public ByteSource {
  public:
    explicit FdSource(int fd) : fd_(fd) {}
    ~FdSource() override;
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;
    // From a pipe, reads take as much as a larger pipe buffer holds.
    long Read(char* into, std::size_t room) override;
    bool Waiting() override;
    std::size_t MappableSize() override;
    // A fault on the mapping ends the program with a message and the input
    // error status (SIGBUS), before any of the bytes it spoilt could be
    // printed: "the file shrank" when the bytes are gone, an input error
    // otherwise.
    std::string_view Map(std::size_t from, std::size_t size) override;
    bool Holds(std::size_t end) override;
#if !defined(_WIN32)
    // A regular file is read with pread.
    bool ReadsAt() const override {
        return true;
    }
    long ReadAt(std::size_t from, char* into, std::size_t size) override;
#endif

  private:
    void Unmap();

    int fd_;
    bool readBefore_ = false;
    std::size_t start_ = 0;  // where the input starts in the file
    void* mapping_ = nullptr;
    std::size_t mapped_ = 0;
};

class FdSink final : public ByteSink {
  public:
    explicit FdSink(int fd) : fd_(fd) {}
    // Into a pipe, writes go into a larger pipe buffer, so that the writer
    // and the reader wait on each other less often.
    int Write(std::string_view data) override;
#if !defined(_WIN32)
    // In as few calls as the system takes (writev).
    int WriteGathered(std::span<const std::string_view> parts) override;
#endif

  private:
    int fd_;
    bool written_ = false;
};

// What is said of a file that lost bytes while it was read.
inline constexpr std::string_view kFileShrank = "the file shrank while it was read";

// Tells a fault on the mapping (SIGBUS) at byte `offset` of a file of
// `size` bytes: the message for standard error, without its line end.
std::string_view MappingFaultMessage(std::size_t offset, std::size_t size);

}  // namespace qzt38::cli
