// Bytes in memory mapped for them alone, which grows in place or moves
// without a copy (mremap), so that a line of any length costs its own size
// and not twice that while it grows. Failing to grow throws std::bad_alloc.
#pragma once

#include <cstddef>
#include <string_view>

namespace qzt38::cli {

class ByteBuffer {
  public:
    ByteBuffer() = default;
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    void Swap(ByteBuffer& other) noexcept;

    char* Data() { return data_; }
    const char* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    std::size_t Capacity() const { return capacity_; }
    std::string_view View() const { return {data_, size_}; }

    // Makes room for at least `room` bytes after the current ones.
    void Reserve(std::size_t room);
    void Resize(std::size_t size) { size_ = size; }  // within the capacity
    // Returns the memory when much more is held than `keep` bytes.
    void Trim(std::size_t keep);

  private:
    // What Reserve grows the capacity to for `room` more bytes: by half at
    // least, which keeps the number of moves small without holding on to
    // much more than the bytes need, in whole grains.
    std::size_t GrownCapacity(std::size_t room) const;
    // What Trim keeps for `keep` bytes, or 0 when the buffer holds too
    // little more than that to give memory back.
    std::size_t TrimmedCapacity(std::size_t keep) const;

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace qzt38::cli
