// The platform's part of a program's start and end: it creates the toolkit
// and the one application object before the main block runs its steps, and
// frees them after the message loop has ended.
#pragma once

#include <string>

namespace qzt38::vcl {

class TPlatformLifetime {
  public:
    // Takes no program arguments: argv[0] only names the program in the
    // message below; the application title comes from the executable's own
    // file. With no display to open, says so on standard error and exits the
    // process with status 1.
    TPlatformLifetime(int argc, char** argv);
    ~TPlatformLifetime();
    TPlatformLifetime(const TPlatformLifetime&) = delete;
    TPlatformLifetime& operator=(const TPlatformLifetime&) = delete;
};

// The title the platform forms from an executable's path: without its folder,
// cut at its first full stop, and every character after the first in lower case.
std::string DefaultTitleFor(const std::string& executablePath);

}  // namespace qzt38::vcl
