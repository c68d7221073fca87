/*
 * Small appends wait in the buffer until it would overflow or Flush is called, so the last ones
 * need a final Flush.
 */
#include "output.h"

namespace qzt38::cli {

Output::Output(ByteSink& sink) : sink_(sink) {
    buffer_.reserve(kBuffer);
}

void Output::Append(std::string_view data) {
    if (Failed()) return;
    if (data.size() >= kDirect) {
        // What is buffered goes first to keep the order.
        Flush();
        Write(data);
        return;
    }
    if (buffer_.size() + data.size() > kBuffer) Flush();
    buffer_.append(data);
}

void Output::Flush() {
    Write(buffer_);
    buffer_.clear();
}

void Output::Write(std::string_view data) {
    if (!Failed() && !data.empty()) error_ = sink_.Write(data);
}

}  // namespace qzt38::cli
