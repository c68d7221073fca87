/*
 * Encodes one text, decodes it again and prints both results.
 */
#include <cstdio>

#include "qzt38/less_ambig.h"

int main() {
    const std::string text = qzt38::EncodeToLessAmbig("Hello");
    std::printf("%s %s\n", text.c_str(), qzt38::DecodeFromLessAmbig(text).c_str());
    return 0;
}
