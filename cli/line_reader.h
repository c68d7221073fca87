// Reads input into whole lines, so that a block of them can be converted
// while more is read. Memory grows with the longest line that is kept,
// never with the number of lines; a long line that is already known to be
// refused is not kept at all.
#pragma once

#include <cstddef>

#include "byte_buffer.h"
#include "byte_streams.h"
#include "filter_sizes.h"

namespace qzt38::cli {

// Spots in a line that is still arriving that its result is already fixed,
// a refusal, so that the rest of it need not be kept.
class RefusalSpotter {
  public:
    virtual ~RefusalSpotter() = default;
    // `line` holds the first `size` bytes of a line, none of them an LF,
    // of which those before `scanned` were looked at before. When the line
    // is refused, rewrites its start into a short text with the same result
    // and returns that text's length; otherwise returns 0 and advances
    // `scanned` as far as it could look.
    virtual std::size_t Shorten(char* line, std::size_t size, std::size_t& scanned) = 0;
};

class LineReader {
  public:
    // Lines from sizes.longLine on are converted alone, in pieces; only the
    // first line of what Take hands out can be this long. Reads take
    // sizes.read bytes, up to a block of sizes.block.
    LineReader(ByteSource& source, RefusalSpotter& spotter, const FilterSizes& sizes)
        : source_(source),
          spotter_(spotter),
          longLine_(sizes.longLine),
          block_(sizes.block),
          read_(sizes.read) {}

    // Whether Take has lines to hand out: whole lines, or the last one at
    // the end of input.
    bool HasLines() const { return lineEnd_ > 0 || (atEnd_ && pending_.Size() > 0); }
    // The end of input was met and everything was handed out.
    bool Finished() const { return atEnd_ && pending_.Size() == 0; }
    // Reads once, waiting for input if there is none yet. False when
    // reading failed; Error() then tells why.
    bool ReadWaiting();
    // Reads while input is waiting and less than a block is held; never
    // waits. False when reading failed.
    bool ReadAvailable();
    // Hands out the whole lines read so far, each with its line end, and at
    // the end of input the last line even without one: replaces the bytes
    // of `lines` with them. A long line goes out alone; true then.
    bool Take(ByteBuffer& lines);
    int Error() const { return error_; }

  private:
    bool ReadOnce();
    void Received(std::size_t from);

    ByteSource& source_;
    RefusalSpotter& spotter_;
    const std::size_t longLine_;
    const std::size_t block_;
    const std::size_t read_;
    ByteBuffer pending_;
    void FindLineEnds(std::size_t from);

    std::size_t firstEnd_ = 0;   // one past the first LF in pending_, 0 for none
    std::size_t lineEnd_ = 0;    // one past the last LF in pending_, 0 for none
    std::size_t scanned_ = 0;    // how far the spotter has looked into a long line
    std::size_t shortened_ = 0;  // the length of a refused line's short text, 0 for none
    bool atEnd_ = false;
    int error_ = 0;
};

}  // namespace qzt38::cli
