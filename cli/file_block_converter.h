// Converts blocks of a file that the threads read themselves, each block
// split into parts of about equal size, and prints the results in input
// order. A part holds the lines that start in its share of the block: its
// thread reads the byte before the share, to know whether a line starts
// there, and reads on past the share to the end of its last line, so that
// no thread waits for another to find where lines end. Several blocks may
// convert at once, so that threads done with one go on with the next while
// the oldest one is printed.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "byte_streams.h"
#include "commands.h"
#include "filter_sizes.h"
#include "input_paths.h"
#include "text_verdicts.h"
#include "worker_pool.h"

namespace qzt38::cli {

class Printer;

class FileBlockConverter {
  public:
    // The `size` bytes of `source`, which ReadsAt; a line longer than
    // `sizes.fileBlock` is left out of the blocks.
    FileBlockConverter(Command command, WorkerPool& pool, const FilterSizes& sizes, ByteSource& source,
                       std::size_t size);
    ~FileBlockConverter();
    FileBlockConverter(const FileBlockConverter&) = delete;
    FileBlockConverter& operator=(const FileBlockConverter&) = delete;

    // Whether as many blocks as may convert at once are started and not
    // printed.
    bool Full() const { return unprinted_ == blockCount_; }
    bool Empty() const { return unprinted_ == 0; }
    // Starts converting the lines that start in bytes [from, to). A small
    // block is converted at once on the calling thread.
    void Start(std::size_t from, std::size_t to);
    // Waits for every block started.
    void WaitAll();
    // Waits for the oldest block and prints it, once every part of it was
    // read whole and the file still holds its end; `longLine(from)`
    // converts and prints, in its place, a line too long for a block that
    // starts at `from`. A failed read is told by ReadError().
    Ending PrintOldest(Printer& printer, const std::function<Ending(std::size_t)>& longLine);
    // The errno of the read that failed.
    int ReadError() const { return readError_; }

  private:
    // Bytes read, whose memory is kept from part to part; its pages are
    // first touched by the thread that reads into them.
    class Bytes {
      public:
        char* Data() { return data_.get(); }
        std::size_t Size() const { return size_; }
        std::string_view View() const { return {data_.get(), size_}; }
        // Makes room for `room` bytes after the current ones.
        void Reserve(std::size_t room);
        void Resize(std::size_t size) { size_ = size; }  // within the room

      private:
        std::unique_ptr<char[]> data_;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
    };
    // Where a part is read; a part needs it only until its lines are
    // converted, so the rooms are shared by every part of every block, one
    // for each thread, and stay warm from part to part.
    struct ReadRoom {
        Bytes bytes;
        Bytes scratch;  // where a long last line's end is searched for
    };
    struct Part {
        std::size_t first = 0;  // the input's byte at the room's bytes[0]
        std::size_t begin = 0;  // the lines converted: [begin, end)
        std::size_t end = 0;
        std::size_t longFrom = std::string_view::npos;  // a line too long, after the others
        ConvertedTexts converted;
        bool shrank = false;
        int error = 0;
        bool outOfMemory = false;
    };
    struct Block final : PoolJob {
        FileBlockConverter* owner = nullptr;
        std::size_t from = 0;
        std::size_t to = 0;
        std::size_t parts = 0;
        std::unique_ptr<Part[]> part;  // as many as a block may have
        bool inFlight = false;
        std::size_t Bound(std::size_t index) const { return from + (to - from) * index / parts; }
        void Run(std::size_t index) override;
    };

    // Reads into `room` and converts the lines that start in [from, to).
    void ConvertPart(Part& part, ReadRoom& room, std::size_t from, std::size_t to) const;
    // Reads on into `room` up to byte `until` of the input: false when the
    // read failed or the file ended before.
    bool ReadOn(Part& part, Bytes& room, std::size_t until) const;
    // The end of the first line end in bytes [at, limit), which are read a
    // piece at a time into `scratch`; npos when there is none there, or
    // when a read failed or came short.
    std::size_t SearchOn(Part& part, Bytes& scratch, std::size_t at, std::size_t limit) const;
    // A room no part is read into, taken until it is given back.
    ReadRoom& TakeRoom();
    void GiveBack(ReadRoom& room);
    void WaitFor(Block& block);
    // Guesses lineLength_ from the file's first bytes.
    void SampleLines();

    Command command_;
    WorkerPool& pool_;
    ByteSource& source_;
    std::size_t size_;
    std::size_t block_;
    std::size_t parallelBlock_;
    std::size_t partLineRead_;
    std::size_t readPast_;  // read with a share, so that its last line usually ends within
    std::size_t searchPiece_;
    std::size_t filePart_;
    std::size_t partLines_;
    std::size_t lineSample_;
    std::size_t lineLength_ = 0;  // the mean of the block printed last
    bool lineLengthKnown_ = false;
    std::size_t blockCount_;
    std::unique_ptr<Block[]> blocks_;
    std::unique_ptr<ReadRoom[]> rooms_;  // one for each thread, the caller's included
    std::mutex roomsMutex_;
    std::vector<ReadRoom*> freeRooms_;
    std::size_t oldest_ = 0;
    std::size_t unprinted_ = 0;
    int readError_ = 0;
};

}  // namespace qzt38::cli
