#include "file_block_converter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "printer.h"

namespace qzt38::cli {
namespace {

// Runs for each thread, the caller's included: more runs than threads, so
// that a thread the system holds back delays the block by one short run.
constexpr std::size_t kPartsPerThread = 2;
// Read with a part's share, so that its last line usually ends within.
constexpr std::size_t kReadPast = 4 << 10;
// The most of a long last line read at a time while its end is searched.
constexpr std::size_t kSearchPiece = 64 << 10;

}  // namespace

FileBlockConverter::FileBlockConverter(Command command, WorkerPool& pool, const FilterSizes& sizes,
                                       ByteSource& source, std::size_t size)
    : command_(command),
      pool_(pool),
      source_(source),
      size_(size),
      block_(sizes.fileBlock),
      parallelBlock_(sizes.parallelBlock),
      partLineRead_(sizes.partLineRead),
      readPast_(std::min(kReadPast, sizes.partLineRead)),
      searchPiece_(std::min(sizes.searchPiece, kSearchPiece)),
      filePart_(sizes.filePart),
      partLines_(sizes.partLines),
      lineSample_(sizes.lineSample),
      blockCount_(std::min(sizes.fileBlocks, pool.Jobs())),
      blocks_(std::make_unique<Block[]>(blockCount_)),
      rooms_(std::make_unique<ReadRoom[]>(pool.Threads() + 1)) {
    for (std::size_t k = 0; k <= pool.Threads(); ++k) freeRooms_.push_back(&rooms_[k]);
    for (std::size_t k = 0; k < blockCount_; ++k) {
        blocks_[k].owner = this;
        blocks_[k].part = std::make_unique<Part[]>((pool.Threads() + 1) * kPartsPerThread);
    }
}

FileBlockConverter::~FileBlockConverter() {
    // The threads must be done with the blocks before they go.
    WaitAll();
}

void FileBlockConverter::Bytes::Reserve(std::size_t room) {
    if (capacity_ - size_ >= room) return;
    const std::size_t wanted = std::max(size_ + room, capacity_ + capacity_ / 2);
    std::unique_ptr<char[]> grown(new char[wanted]);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = wanted;
}

bool FileBlockConverter::ReadOn(Part& part, Bytes& room, std::size_t until) const {
    const std::size_t at = part.first + room.Size();
    if (until <= at) return true;
    room.Reserve(until - at);
    const long read = source_.ReadAt(at, room.Data() + room.Size(), until - at);
    if (read < 0) {
        part.error = static_cast<int>(-read);
        return false;
    }
    room.Resize(room.Size() + static_cast<std::size_t>(read));
    // A read comes short only where the file ends, and the file held these
    // bytes when it was opened.
    part.shrank = static_cast<std::size_t>(read) < until - at;
    return !part.shrank;
}

std::size_t FileBlockConverter::SearchOn(Part& part, Bytes& scratch, std::size_t at,
                                         std::size_t limit) const {
    scratch.Resize(0);
    scratch.Reserve(searchPiece_);
    while (at < limit) {
        const std::size_t wanted = std::min(searchPiece_, limit - at);
        const long read = source_.ReadAt(at, scratch.Data(), wanted);
        if (read < 0) {
            part.error = static_cast<int>(-read);
            return std::string_view::npos;
        }
        if (static_cast<std::size_t>(read) < wanted) {
            part.shrank = true;
            return std::string_view::npos;
        }
        if (const void* lf = std::memchr(scratch.Data(), '\n', wanted))
            return at + static_cast<std::size_t>(static_cast<const char*>(lf) - scratch.Data()) + 1;
        at += wanted;
    }
    return std::string_view::npos;
}

void FileBlockConverter::ConvertPart(Part& part, ReadRoom& room, std::size_t from, std::size_t to) const {
    part.first = from == 0 ? 0 : from - 1;
    room.bytes.Resize(0);
    if (from >= to || !ReadOn(part, room.bytes, std::min(size_, to + readPast_))) return;
    const auto bytes = [&room] { return room.bytes.View(); };
    std::size_t begin = 0;
    if (from > 0) {
        // A line starts in the share after an LF from the byte before it on.
        const std::size_t lf = bytes().substr(0, to - 1 - part.first).find('\n');
        if (lf == std::string_view::npos) return;
        begin = part.first + lf + 1;
    }
    std::size_t end = size_;
    if (to < size_) {
        std::size_t searched = to - 1;  // the last line's LF is at or after this byte
        for (;;) {
            const std::size_t lf = bytes().find('\n', searched - part.first);
            if (lf != std::string_view::npos) {
                end = part.first + lf + 1;
                break;
            }
            const std::size_t read = part.first + room.bytes.Size();
            if (read == size_) break;  // a last line without a line end
            const std::size_t lastLf = bytes().substr(0, to - 1 - part.first).rfind('\n');
            const std::size_t lineStart = lastLf == std::string_view::npos || part.first + lastLf < begin
                                              ? begin
                                              : part.first + lastLf + 1;
            if (read - lineStart >= block_) {
                part.longFrom = lineStart;
                end = lineStart;
                break;
            }
            if (read - lineStart >= partLineRead_) {
                const std::size_t limit = std::min(size_, lineStart + block_);
                const std::size_t lineEnd = SearchOn(part, room.scratch, read, limit);
                if (part.error != 0 || part.shrank) return;
                if (lineEnd == std::string_view::npos && limit < size_) {
                    part.longFrom = lineStart;
                    end = lineStart;
                    break;
                }
                end = lineEnd == std::string_view::npos ? size_ : lineEnd;
                if (!ReadOn(part, room.bytes, end)) return;
                break;
            }
            searched = read;
            // As much again as the line holds so far: a long line is read in
            // few steps, a short one with little past its end.
            const std::size_t more = std::max(read - lineStart, readPast_);
            if (!ReadOn(part, room.bytes, std::min({size_, lineStart + block_, read + more}))) return;
        }
    }
    part.begin = begin;
    part.end = end;
    if (end > begin) ConvertBlock(command_, bytes().substr(begin - part.first, end - begin), part.converted);
}

void FileBlockConverter::Block::Run(std::size_t index) {
    Part& run = part[index];
    run.converted.Clear();
    run.begin = run.end = 0;
    run.longFrom = std::string_view::npos;
    run.shrank = false;
    run.error = 0;
    run.outOfMemory = false;
    FileBlockConverter& converter = *owner;
    ReadRoom& room = converter.TakeRoom();
    try {
        converter.ConvertPart(run, room, Bound(index), Bound(index + 1));
    } catch (const std::bad_alloc&) {
        run.outOfMemory = true;
    }
    converter.GiveBack(room);
}

// At most one part runs on each thread, so a room is always free.
FileBlockConverter::ReadRoom& FileBlockConverter::TakeRoom() {
    std::lock_guard lock(roomsMutex_);
    ReadRoom* room = freeRooms_.back();
    freeRooms_.pop_back();
    return *room;
}

void FileBlockConverter::GiveBack(ReadRoom& room) {
    std::lock_guard lock(roomsMutex_);
    freeRooms_.push_back(&room);
}

void FileBlockConverter::Start(std::size_t from, std::size_t to) {
    Block& block = blocks_[(oldest_ + unprinted_) % blockCount_];
    ++unprinted_;
    block.from = from;
    block.to = to;
    // Parts of a few lines each, at least two and as many as the threads
    // can share.
    block.parts = 1;
    if (to - from >= parallelBlock_ && pool_.Threads() > 0) {
        if (!lineLengthKnown_) SampleLines();
        const std::size_t part = std::max(filePart_, partLines_ * lineLength_);
        block.parts = std::clamp<std::size_t>((to - from) / part, 2, (pool_.Threads() + 1) * kPartsPerThread);
    }
    // A small block is done at once, sparing the threads a wake-up.
    if (block.parts == 1) {
        block.Run(0);
        return;
    }
    pool_.Start(block, block.parts);
    block.inFlight = true;
}

// One read on the calling thread, before any thread reads: a sample that
// holds no line end tells of lines at least as long as it. A failed read
// tells nothing; the parts' own reads report it.
void FileBlockConverter::SampleLines() {
    lineLengthKnown_ = true;
    Bytes& sample = rooms_[0].scratch;
    const std::size_t wanted = std::min(lineSample_, size_);
    sample.Resize(0);
    sample.Reserve(wanted);
    const long read = source_.ReadAt(0, sample.Data(), wanted);
    if (read <= 0) return;
    const std::string_view bytes(sample.Data(), static_cast<std::size_t>(read));
    const auto ends = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    lineLength_ = bytes.size() / std::max<std::size_t>(ends, 1);
}

// The blocks in flight are the pool's jobs, oldest first, so they are
// waited for in that order.
void FileBlockConverter::WaitFor(Block& block) {
    if (!block.inFlight) return;
    block.inFlight = false;
    pool_.Wait();
}

void FileBlockConverter::WaitAll() {
    for (std::size_t k = 0; k < unprinted_; ++k) WaitFor(blocks_[(oldest_ + k) % blockCount_]);
}

Ending FileBlockConverter::PrintOldest(Printer& printer, const std::function<Ending(std::size_t)>& longLine) {
    Block& block = blocks_[oldest_];
    WaitFor(block);
    oldest_ = (oldest_ + 1) % blockCount_;
    --unprinted_;
    std::size_t end = 0;
    std::size_t bytes = 0;
    std::size_t texts = 0;
    for (std::size_t index = 0; index < block.parts; ++index) {
        const Part& part = block.part[index];
        bytes += part.end - part.begin;
        texts += part.converted.texts;
        if (part.error != 0) {
            readError_ = part.error;
            return Ending::ReadFailed;
        }
        if (part.shrank) return Ending::FileShrank;
        end = std::max({end, part.end, part.longFrom == std::string_view::npos ? 0 : part.longFrom});
    }
    if (end > 0 && !source_.Holds(end)) return Ending::FileShrank;
    if (texts > 0) {
        lineLength_ = bytes / texts;
        lineLengthKnown_ = true;
    }
    for (std::size_t index = 0; index < block.parts; ++index) {
        const Part& part = block.part[index];
        if (part.outOfMemory) return Ending::OutOfMemory;
        printer.Print(part.converted);
        if (part.longFrom == std::string_view::npos || printer.OutputFailed()) continue;
        if (const Ending ending = longLine(part.longFrom); ending != Ending::Done) return ending;
    }
    return Ending::Done;
}

}  // namespace qzt38::cli
