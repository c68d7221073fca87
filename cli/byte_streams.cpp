/*
 * Gives sources and sinks their fallbacks: mapping throws std::bad_alloc, a positioned read
 * returns -EINVAL, and gathered parts go out in separate writes.
 */
#include "byte_streams.h"

#include <cerrno>
#include <new>

namespace qzt38::cli {

std::string_view MappingFaultMessage(std::size_t offset, std::size_t size) {
    // An offset equal to the size is already past the last byte.
    return offset >= size ? kFileShrank : "Input/output error";
}

int ByteSink::WriteGathered(std::span<const std::string_view> parts) {
    for (const std::string_view part : parts)
        if (const int error = Write(part); error != 0) return error;
    return 0;
}

std::string_view ByteSource::Map(std::size_t, std::size_t) {
    throw std::bad_alloc();
}

long ByteSource::ReadAt(std::size_t, char*, std::size_t) {
    return -EINVAL;
}

}  // namespace qzt38::cli
