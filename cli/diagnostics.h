// The filter's messages: one line each, after the program's name, on
// standard error in the program and in a scripted sink in the tests. Control
// bytes, which a message may take from the command line, are printed
// escaped, so that none of them reaches a terminal.
#pragma once

#include <cstdarg>
#include <string>

#include "byte_streams.h"

// The formats are checked as C99 has them (%zu): MinGW's C library formats
// that way, and GCC names the check apart there.
#if defined(__MINGW32__)
#define QZT38_PRINTF_FORMAT(string, first) __attribute__((format(gnu_printf, string, first)))
#else
#define QZT38_PRINTF_FORMAT(string, first) __attribute__((format(printf, string, first)))
#endif

namespace qzt38::cli {

class Diagnostics {
  public:
    explicit Diagnostics(ByteSink& sink) : sink_(sink) { kept_.reserve(1024); }
    // Writes "lessambig: ", the formatted message and an LF. A message that
    // cannot be written is lost: there is nowhere left to tell.
    void Say(const char* format, ...) QZT38_PRINTF_FORMAT(2, 3);
    // Keeps a message like Say's, to be written with the others at Send.
    void Add(const char* format, ...) QZT38_PRINTF_FORMAT(2, 3);
    // Writes the messages kept, in one write.
    void Send();
    // Writes a message like Say's in a write of its own, leaving the kept
    // messages alone and taking no memory: any thread may call it, several
    // at once, as far as the sink's Write allows.
    void SayAtOnce(const char* format, ...) noexcept QZT38_PRINTF_FORMAT(2, 3);

  private:
    ByteSink& sink_;
    std::string kept_;
};

}  // namespace qzt38::cli
