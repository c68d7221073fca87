// Where the filter reads from and writes to: file descriptors in the
// program, scripted fakes in the tests.
#pragma once

#include <cstddef>
#include <string_view>

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Reads at most `room` bytes into `into`: the count read, 0 at the end
    // of input, or -errno when reading failed.
    virtual long Read(char* into, std::size_t room) = 0;
    // Whether Read would return without waiting for input.
    virtual bool Waiting() = 0;
    // All of the input at once, when it can be had without reading it (a
    // file mapped into memory), taken as read; empty otherwise.
    virtual std::string_view Whole() { return {}; }
    // The first `bytes` of Whole() are no longer needed.
    virtual void Release(std::size_t bytes) { static_cast<void>(bytes); }
};

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // Writes all of `data`: 0, or the errno of the write that failed.
    virtual int Write(std::string_view data) = 0;
};

class FdSource final : public ByteSource {
  public:
    explicit FdSource(int fd) : fd_(fd) {}
    ~FdSource() override;
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;
    long Read(char* into, std::size_t room) override;
    bool Waiting() override;
    // Maps the rest of a regular file. A file that shrinks while it is
    // mapped ends the program with a message and the input error status
    // (SIGBUS), before any of the bytes that are gone could be printed.
    std::string_view Whole() override;
    // Unmaps them, so that memory does not grow with the file.
    void Release(std::size_t bytes) override;

  private:
    int fd_;
    std::size_t skipped_ = 0;  // of the mapping, before the input
    void* mapping_ = nullptr;
    std::size_t mapped_ = 0;
};

class FdSink final : public ByteSink {
  public:
    explicit FdSink(int fd) : fd_(fd) {}
    int Write(std::string_view data) override;

  private:
    int fd_;
};
