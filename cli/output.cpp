/*
 * Copies small pieces into a buffer and lists large ones where they lie, in order of arrival,
 * until a flush writes the whole list.
 */
#include "output.h"

namespace qzt38::cli {

Output::Output(ByteSink& sink) : sink_(sink) {
    buffer_.reserve(kBuffer);
    gathered_.reserve(64);
}

void Output::Append(std::string_view data) {
    if (Failed()) return;
    if (data.size() >= kDirect) {
        AppendHeld(data);
        Flush();
        return;
    }
    // Below 16 KiB, `data` surely fits the 1 MiB buffer once that is emptied.
    if (buffer_.size() + data.size() > kBuffer) Flush();
    buffer_.append(data);
}

void Output::AppendHeld(std::string_view data) {
    if (Failed()) return;
    if (data.size() < kDirect) {
        Append(data);
        return;
    }
    // Bytes buffered earlier must be listed first to keep the order.
    GatherBuffered();
    gathered_.push_back(data);
}

void Output::GatherBuffered() {
    if (buffer_.size() == gatheredFromBuffer_) return;
    gathered_.push_back(std::string_view(buffer_).substr(gatheredFromBuffer_));
    gatheredFromBuffer_ = buffer_.size();
}

void Output::Flush() {
    if (!Failed()) {
        GatherBuffered();
        if (!gathered_.empty()) error_ = sink_.WriteGathered(gathered_);
    }
    // Done after a failure too, so no view outlives its bytes.
    gathered_.clear();
    gatheredFromBuffer_ = 0;
    buffer_.clear();
}

}  // namespace qzt38::cli
