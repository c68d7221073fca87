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
    long Read(char* into, std::size_t room) override;
    bool Waiting() override;

  private:
    int fd_;
};

class FdSink final : public ByteSink {
  public:
    explicit FdSink(int fd) : fd_(fd) {}
    int Write(std::string_view data) override;

  private:
    int fd_;
};
