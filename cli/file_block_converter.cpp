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
      searchPiece_(std::min(sizes.searchPiece, kSearchPiece)) {
    for (Block& block : blocks_) {
        block.owner = this;
        block.part = std::make_unique<Part[]>((pool.Threads() + 1) * kPartsPerThread);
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

bool FileBlockConverter::ReadOn(Part& part, std::size_t until) const {
    const std::size_t at = part.first + part.bytes.Size();
    if (until <= at) return true;
    part.bytes.Reserve(until - at);
    const long read = source_.ReadAt(at, part.bytes.Data() + part.bytes.Size(), until - at);
    if (read < 0) {
        part.error = static_cast<int>(-read);
        return false;
    }
    part.bytes.Resize(part.bytes.Size() + static_cast<std::size_t>(read));
    // A read comes short only where the file ends, and the file held these
    // bytes when it was opened.
    part.shrank = static_cast<std::size_t>(read) < until - at;
    return !part.shrank;
}

std::size_t FileBlockConverter::SearchOn(Part& part, std::size_t at, std::size_t limit) const {
    part.scratch.Resize(0);
    part.scratch.Reserve(searchPiece_);
    while (at < limit) {
        const std::size_t wanted = std::min(searchPiece_, limit - at);
        const long read = source_.ReadAt(at, part.scratch.Data(), wanted);
        if (read < 0) {
            part.error = static_cast<int>(-read);
            return std::string_view::npos;
        }
        if (static_cast<std::size_t>(read) < wanted) {
            part.shrank = true;
            return std::string_view::npos;
        }
        if (const void* lf = std::memchr(part.scratch.Data(), '\n', wanted))
            return at + static_cast<std::size_t>(static_cast<const char*>(lf) - part.scratch.Data()) + 1;
        at += wanted;
    }
    return std::string_view::npos;
}

void FileBlockConverter::ConvertPart(Part& part, std::size_t from, std::size_t to) const {
    part.first = from == 0 ? 0 : from - 1;
    part.bytes.Resize(0);
    if (from >= to || !ReadOn(part, std::min(size_, to + readPast_))) return;
    const auto bytes = [&part] { return part.bytes.View(); };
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
            const std::size_t read = part.first + part.bytes.Size();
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
                const std::size_t lineEnd = SearchOn(part, read, limit);
                if (part.error != 0 || part.shrank) return;
                if (lineEnd == std::string_view::npos && limit < size_) {
                    part.longFrom = lineStart;
                    end = lineStart;
                    break;
                }
                end = lineEnd == std::string_view::npos ? size_ : lineEnd;
                if (!ReadOn(part, end)) return;
                break;
            }
            searched = read;
            // As much again as the line holds so far: a long line is read in
            // few steps, a short one with little past its end.
            const std::size_t more = std::max(read - lineStart, readPast_);
            if (!ReadOn(part, std::min({size_, lineStart + block_, read + more}))) return;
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
    try {
        owner->ConvertPart(run, Bound(index), Bound(index + 1));
    } catch (const std::bad_alloc&) {
        run.outOfMemory = true;
    }
}

void FileBlockConverter::Start(std::size_t from, std::size_t to) {
    Block& block = blocks_[(oldest_ + unprinted_) % kBlocks];
    ++unprinted_;
    block.from = from;
    block.to = to;
    block.parts =
        to - from >= parallelBlock_ && pool_.Threads() > 0 ? (pool_.Threads() + 1) * kPartsPerThread : 1;
    // A small block is done at once, sparing the threads a wake-up.
    if (block.parts == 1) {
        block.Run(0);
        return;
    }
    pool_.Start(block, block.parts);
    block.inFlight = true;
}

// The blocks in flight are the pool's jobs, oldest first, so they are
// waited for in that order.
void FileBlockConverter::WaitFor(Block& block) {
    if (!block.inFlight) return;
    block.inFlight = false;
    pool_.Wait();
}

void FileBlockConverter::WaitAll() {
    for (std::size_t k = 0; k < unprinted_; ++k) WaitFor(blocks_[(oldest_ + k) % kBlocks]);
}

Ending FileBlockConverter::PrintOldest(Printer& printer, const std::function<Ending(std::size_t)>& longLine) {
    Block& block = blocks_[oldest_];
    WaitFor(block);
    oldest_ = (oldest_ + 1) % kBlocks;
    --unprinted_;
    std::size_t end = 0;
    for (std::size_t index = 0; index < block.parts; ++index) {
        const Part& part = block.part[index];
        if (part.error != 0) {
            readError_ = part.error;
            return Ending::ReadFailed;
        }
        if (part.shrank) return Ending::FileShrank;
        end = std::max({end, part.end, part.longFrom == std::string_view::npos ? 0 : part.longFrom});
    }
    if (end > 0 && !source_.Holds(end)) return Ending::FileShrank;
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
