// Converts one long line in pieces on the worker threads and prints its
// result piece by piece, so that memory holds the line and a few pieces,
// never a result of the line's size.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "commands.h"
#include "filter_sizes.h"
#include "qzt38/internal/pieces.h"
#include "worker_pool.h"

namespace qzt38::cli {

class Printer;

class LongLineConverter final : public PoolJob {
  public:
    LongLineConverter(LongLineStrategy strategy, WorkerPool& pool, const FilterSizes& sizes)
        : strategy_(strategy), pool_(pool), piece_(sizes.piece) {}

    // Converts `text`, a whole line without its line end, and prints it.
    // Before anything of it is printed, `holds` (when given) must tell that
    // the bytes read are still the input's; false when it did not, and
    // nothing more of the line is printed.
    bool Convert(std::string_view text, Printer& printer, const std::function<bool()>& holds = {});

    void Run(std::size_t task) override;

  private:
    enum class Step { Scan, Write };
    struct Piece {
        std::string_view bytes;
        bool startsMidPair = false;
        bool endsBody = false;
        bool valid = false;
        std::size_t size = 0;  // of its part of the result
    };
    // Memory for a piece's result, left unfilled: its pages are first
    // touched by the thread that writes them.
    struct RoomFor {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        char* data() { return bytes.get(); }
        const char* data() const { return bytes.get(); }
        void resize(std::size_t wanted) {
            if (wanted <= size) return;
            bytes.reset(new char[wanted]);
            size = wanted;
        }
    };
    struct Slot {
        RoomFor result;
        RoomFor decoded;  // check's way back
        std::size_t size = 0;
        bool comesBack = true;
    };
    void CutPieces(std::string_view text);
    void StartStep(Step step, std::size_t round);
    void WaitStep();
    void PrintRound(std::size_t round, Printer& printer, bool& comesBack);
    void ScanPiece(Piece& piece) const;
    void WritePiece(const Piece& piece, Slot& slot) const;
    // Pieces written in one round: a few for each thread, the caller's
    // included, taken one after another.
    std::size_t PiecesPerRound() const { return 2 * (pool_.Threads() + 1); }
    bool Decodes() const { return strategy_ == LongLineStrategy::Decode; }
    bool ComesBackChecked() const { return strategy_ == LongLineStrategy::EncodeAndBack; }

    LongLineStrategy strategy_;
    WorkerPool& pool_;
    std::size_t piece_;
    // The scheme set-up, made once for each line.
    std::optional<qzt38::internal::LineEncoder> encoder_;
    std::optional<qzt38::internal::LineDecoder> decoder_;
    std::vector<Piece> pieces_;
    std::vector<Slot> slots_[2];  // a round being written while the last one is printed
    Step step_ = Step::Scan;
    std::size_t round_ = 0;
};

}  // namespace qzt38::cli
