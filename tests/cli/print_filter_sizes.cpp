// Prints the sizes the program runs with, in the form LESSAMBIG_TEST_SIZES
// takes, so that the shell tests reach past them without copies of their
// own.
#include <cstdio>

#include "filter_sizes.h"

int main() {
    const std::string text = qzt38::cli::FilterSizesText(qzt38::cli::FilterSizes{});
    return std::printf("%s\n", text.c_str()) < 0 ? 1 : 0;
}
