// The functions the WebAssembly engine exports to JavaScript: each takes a
// block of bytes in the module's memory and leaves its result in one buffer,
// which the caller copies out and then releases. A conversion whose memory
// runs out reports it by its status; no exception crosses into JavaScript.
#include <cstddef>
#include <new>
#include <string>
#include <string_view>

#include "qzt38/less_ambig.h"

namespace {

// The result of the last call; JavaScript is single-threaded, so one will do.
std::string result;

enum Status : int { kDone = 0, kOutOfMemory = 1 };

template <typename Convert>
int Run(const char* data, std::size_t size, Convert convert) {
    const std::string_view input(data, size);
    try {
        convert(input);
        return kDone;
    } catch (const std::bad_alloc&) {
        std::string().swap(result);
        return kOutOfMemory;
    }
}

}  // namespace

extern "C" {

int engine_encode(const char* data, std::size_t size) {
    return Run(data, size, [](std::string_view input) { result = qzt38::EncodeToLessAmbig(input); });
}

int engine_decode(const char* data, std::size_t size) {
    return Run(data, size, [](std::string_view input) { result = qzt38::DecodeFromLessAmbig(input); });
}

int engine_encode_lines(const char* data, std::size_t size) {
    return Run(data, size, [](std::string_view input) {
        std::string().swap(result);
        qzt38::EncodeLines(input, result);
    });
}

int engine_decode_lines(const char* data, std::size_t size) {
    return Run(data, size, [](std::string_view input) {
        std::string().swap(result);
        qzt38::DecodeLines(input, result);
    });
}

const char* engine_result_data() {
    return result.data();
}

std::size_t engine_result_size() {
    return result.size();
}

// Gives the result's memory back, so that one large call does not keep it.
void engine_release_result() {
    std::string().swap(result);
}

}  // extern "C"
