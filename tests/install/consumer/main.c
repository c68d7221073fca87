/* A C program on the installed C interface: prints the encoding of Hello
 * and its decoding, and fails when the library is of another release than
 * the headers. */
#include <stdio.h>
#include <string.h>

#include "qzt38/qzt38.h"

int main(void) {
    char text[32];
    char back[32];
    size_t text_size = 0;
    size_t back_size = 0;
    if (strcmp(qzt38_version(), QZT38_VERSION_STRING) != 0) {
        fprintf(stderr, "library %s, headers %s\n", qzt38_version(), QZT38_VERSION_STRING);
        return 1;
    }
    if (qzt38_encode("Hello", 5, text, sizeof text, &text_size) != QZT38_ACCEPTED ||
        qzt38_decode(text, text_size, back, sizeof back, &back_size) != QZT38_ACCEPTED) {
        fprintf(stderr, "Hello was refused\n");
        return 1;
    }
    printf("%.*s %.*s\n", (int)text_size, text, (int)back_size, back);
    return 0;
}
