// Converts one text each way and a block of lines; prints what it got.
#include <cstdio>
#include <string>

#include "qzt38/less_ambig.h"

int main() {
    const std::string text = qzt38::EncodeToLessAmbig("Hello");
    std::string lines;
    qzt38::DecodeLines("px4p\r\npxJp", lines);
    std::printf("%s %s %s", text.c_str(), qzt38::DecodeFromLessAmbig(text).c_str(), lines.c_str());
    return 0;
}
