// The filter's messages: one line each, after the program's name, on
// standard error in the program and in a scripted sink in the tests.
#pragma once

#include "byte_streams.h"

class Diagnostics {
  public:
    explicit Diagnostics(ByteSink& sink) : sink_(sink) {}
    // Writes "lessambig: ", the formatted message and an LF. A message that
    // cannot be written is lost: there is nowhere left to tell.
    void Say(const char* format, ...) __attribute__((format(printf, 2, 3)));

  private:
    ByteSink& sink_;
};
