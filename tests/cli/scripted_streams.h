// Input and output for the filter under test: input in scripted chunks,
// some of which arrive only when the filter would otherwise wait, and
// output that is kept or that fails as told.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_streams.h"

namespace qzt38::cli::test {

class ScriptedSource final : public ByteSource {
  public:
    struct Chunk {
        std::string bytes;
        bool waiting;  // false: it arrives only once the filter would wait for it
    };
    // Called when the filter reads a chunk that has not arrived, the moment
    // at which a real input would leave it waiting.
    std::function<void(std::string_view readSoFar)> onWait = [](std::string_view) {};
    int failWith = 0;  // an errno to give after the last chunk instead of the end

    void Add(std::string bytes, bool waiting = true) { chunks_.push_back({std::move(bytes), waiting}); }

    long Read(char* into, std::size_t room) override {
        if (next_ == chunks_.size()) return failWith != 0 ? -failWith : 0;
        Chunk& chunk = chunks_[next_];
        if (!chunk.waiting) {
            onWait(read_);
            chunk.waiting = true;
        }
        const std::size_t n = std::min(room, chunk.bytes.size() - offset_);
        std::memcpy(into, chunk.bytes.data() + offset_, n);
        read_.append(chunk.bytes, offset_, n);
        offset_ += n;
        if (offset_ == chunk.bytes.size()) {
            ++next_;
            offset_ = 0;
        }
        return static_cast<long>(n);
    }
    bool Waiting() override { return next_ == chunks_.size() || chunks_[next_].waiting; }

  private:
    std::vector<Chunk> chunks_;
    std::size_t next_ = 0;
    std::size_t offset_ = 0;
    std::string read_;
};

// Input that is all in memory at once, as a mapped file is; with `readsAt`
// also read at any place, as a regular file is.
class WholeSource final : public ByteSource {
  public:
    explicit WholeSource(std::string_view bytes, bool readsAt = false) : bytes_(bytes), readsAt_(readsAt) {}
    long Read(char*, std::size_t) override { return 0; }
    bool Waiting() override { return true; }
    std::size_t MappableSize() override { return bytes_.size(); }
    std::string_view Map(std::size_t from, std::size_t size) override { return bytes_.substr(from, size); }
    bool ReadsAt() const override { return readsAt_; }
    long ReadAt(std::size_t from, char* into, std::size_t size) override {
        const std::string_view read = bytes_.substr(std::min(from, bytes_.size()), size);
        std::memcpy(into, read.data(), read.size());
        return static_cast<long>(read.size());
    }

  private:
    std::string_view bytes_;
    bool readsAt_;
};

// The same line for ever, always waiting; it ends the input after `most`
// bytes, so that a filter that does not stop cannot hang the test.
class EndlessSource final : public ByteSource {
  public:
    EndlessSource(std::string line, std::size_t most) : line_(std::move(line)), most_(most) {}
    long Read(char* into, std::size_t room) override {
        if (read_ >= most_) return 0;
        for (std::size_t i = 0; i < room; ++i) into[i] = line_[(read_ + i) % line_.size()];
        read_ += room;
        return static_cast<long>(room);
    }
    bool Waiting() override { return true; }
    std::size_t BytesRead() const { return read_; }

  private:
    std::string line_;
    std::size_t most_;
    std::size_t read_ = 0;
};

class StringSink final : public ByteSink {
  public:
    // Takes `room` bytes, then fails every write with `error`.
    explicit StringSink(std::size_t room = std::string::npos, int error = 0) : room_(room), error_(error) {}
    int Write(std::string_view data) override {
        ++writes;
        if (data.size() > room_ - text.size()) {
            text.append(data.substr(0, room_ - text.size()));
            ++failedWrites;
            return error_;
        }
        text.append(data);
        return 0;
    }
    std::string text;
    std::size_t writes = 0;
    std::size_t failedWrites = 0;

  private:
    std::size_t room_;
    int error_;
};

}  // namespace qzt38::cli::test
