#include "long_line_converter.h"

#include <algorithm>
#include <cstring>

#include "printer.h"
#include "qzt38/less_ambig.h"

namespace qzt38::cli {
namespace {

using qzt38::internal::BodyPiece;
using qzt38::internal::LineDecoder;

}  // namespace

void LongLineConverter::CutPieces(std::string_view text) {
    pieces_.clear();
    if (!Decodes()) {
        for (std::size_t at = 0; at < text.size(); at += piece_) pieces_.push_back({text.substr(at, piece_)});
        return;
    }
    // Decoding cuts the body between units, so that no piece starts
    // inside an escape pair.
    const std::string_view body = LineDecoder::BodyOf(text);
    std::size_t at = 0;
    while (at < body.size()) {
        const std::size_t end = std::min(body.size(), LineDecoder::UnitBoundaryFrom(body, at + piece_));
        pieces_.push_back({body.substr(at, end - at)});
        at = end;
    }
    if (!pieces_.empty()) pieces_.back().endsBody = true;
}

void LongLineConverter::ScanPiece(Piece& piece) const {
    const qzt38::internal::PieceScan scan =
        Decodes() ? decoder_->Scan({piece.bytes, piece.startsMidPair, piece.endsBody})
                  : encoder_->Scan(piece.bytes);
    piece.valid = scan.valid;
    piece.size = scan.size;
}

void LongLineConverter::WritePiece(const Piece& piece, Slot& slot) const {
    slot.size = piece.size;
    if (Decodes()) {
        decoder_->Write({piece.bytes, piece.startsMidPair, piece.endsBody}, slot.result.data(), piece.size);
        return;
    }
    encoder_->Write(piece.bytes, slot.result.data(), piece.size);
    if (!ComesBackChecked()) return;
    // An encoded piece holds whole escape pairs, so it decodes on its own.
    const BodyPiece encoded{std::string_view(slot.result.data(), piece.size), false, true};
    const qzt38::internal::PieceScan back = decoder_->Scan(encoded);
    slot.comesBack = back.valid && back.size == piece.bytes.size();
    if (!slot.comesBack) return;
    decoder_->Write(encoded, slot.decoded.data(), back.size);
    slot.comesBack = std::memcmp(slot.decoded.data(), piece.bytes.data(), back.size) == 0;
}

void LongLineConverter::Run(std::size_t task) {
    if (step_ == Step::Scan) {
        ScanPiece(pieces_[task]);
    } else {
        WritePiece(pieces_[round_ * PiecesPerRound() + task], slots_[round_ % 2][task]);
    }
}

void LongLineConverter::StartStep(Step step, std::size_t round) {
    step_ = step;
    round_ = round;
    const std::size_t first = round * PiecesPerRound();
    pool_.Start(*this,
                step == Step::Scan ? pieces_.size() : std::min(PiecesPerRound(), pieces_.size() - first));
}

// The calling thread takes its share of what is left before it waits.
void LongLineConverter::WaitStep() {
    pool_.Wait();
}

void LongLineConverter::PrintRound(std::size_t round, Printer& printer, bool& comesBack) {
    const std::size_t perRound = PiecesPerRound();
    for (std::size_t k = 0; k < perRound && round * perRound + k < pieces_.size(); ++k) {
        const Slot& slot = slots_[round % 2][k];
        printer.AppendPart({slot.result.data(), slot.size});
        comesBack &= slot.comesBack;
    }
}

bool LongLineConverter::Convert(std::string_view text, Printer& printer, const std::function<bool()>& holds) {
    if (!Decodes()) encoder_.emplace();
    if (Decodes() || ComesBackChecked()) decoder_.emplace();
    CutPieces(text);
    StartStep(Step::Scan, 0);
    WaitStep();
    // The decoder refuses an empty text, which has no pieces to say so.
    const bool valid =
        !(Decodes() && text.empty()) &&
        std::all_of(pieces_.begin(), pieces_.end(), [](const Piece& piece) { return piece.valid; });
    if (holds && !holds()) return false;
    if (!valid) {
        if (Decodes()) {
            printer.AppendPart(qzt38::kUnacceptableInputPrefix);
            printer.AppendPart(text.substr(0, 1));
        } else {
            printer.AppendPart(qzt38::kInvalidInputText);
        }
        printer.EndText(Verdict::Kind::Refused);
        return true;
    }
    // All the memory for the results is taken before anything is printed,
    // so that running out of it leaves no half line. A piece's result has
    // room for the most its bytes could need, so that a file changing
    // underneath cannot make a writer stray.
    std::size_t largest = 0;
    for (const Piece& piece : pieces_) largest = std::max(largest, piece.bytes.size());
    if (!Decodes()) largest *= 2;
    for (std::vector<Slot>& slots : slots_) {
        slots.resize(PiecesPerRound());
        for (Slot& slot : slots) {
            slot.comesBack = true;
            slot.result.resize(largest);
            if (ComesBackChecked()) slot.decoded.resize(largest);
        }
    }
    const std::size_t rounds = (pieces_.size() + PiecesPerRound() - 1) / PiecesPerRound();
    const char frame[1] = {encoder_ ? encoder_->SchemeID() : '\0'};
    if (!Decodes()) printer.AppendPart({frame, 1});
    bool comesBack = true;
    if (rounds > 0) StartStep(Step::Write, 0);
    for (std::size_t round = 0; round < rounds; ++round) {
        WaitStep();
        // Once output has failed, the rest of the line is not converted.
        if (printer.OutputFailed()) return true;
        if (holds && !holds()) return false;
        if (round + 1 < rounds) StartStep(Step::Write, round + 1);
        PrintRound(round, printer, comesBack);
        // The round's slots are written into again two rounds on.
        printer.ReleaseHeld();
    }
    if (!Decodes()) printer.AppendPart({frame, 1});
    if (comesBack) {
        printer.EndText();
    } else {
        printer.EndText(Verdict::Kind::NotBack);
    }
    return true;
}

}  // namespace qzt38::cli
