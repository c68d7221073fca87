#include <malloc.h>

#include <string_view>
#include <vector>

#include "lessambig.h"

int main(int argc, char** argv) {
#ifdef M_ARENA_MAX
    // The workers keep their memory from block to block and allocate
    // almost never; one arena spares each of them reserving address space
    // of its own, which under a limit such as ulimit -v is soon gone.
    ::mallopt(M_ARENA_MAX, 1);
#endif
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return static_cast<int>(qzt38::cli::Lessambig(args));
}
