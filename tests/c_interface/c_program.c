/* A C99 program on the shared library: the calls a C user makes, with the
 * results written out here. Exits 0 when every one holds, and prints what
 * did not. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qzt38/qzt38.h"

/* Results are compared with literals through two helpers that add to this one counter instead of
   stopping, so a single run prints every mismatch. The calls go from single texts in a fixed
   buffer, through measuring and allocating, to a batch of lines released with qzt38_lines_free.
   The counter becomes the exit status at the end. */
static int failures = 0;

static void expect(int holds, const char* what) {
    if (!holds) {
        fprintf(stderr, "FAIL: %s\n", what);
        ++failures;
    }
}

/* The size is compared first, so memcmp never reads past the reported bytes and out needs no
   terminating NUL. */
static void expect_result(const char* what, qzt38_status status, qzt38_status expected_status,
                          const char* out, size_t size, const char* expected) {
    expect(status == expected_status, what);
    expect(size == strlen(expected) && memcmp(out, expected, size) == 0, what);
}

int main(void) {
    char out[128];
    size_t size = 0;
    qzt38_status status;

    status = qzt38_encode("Hello", 5, out, sizeof out, &size);
    expect_result("encode Hello", status, QZT38_ACCEPTED, out, size, "pHex9x9x6p");
    status = qzt38_encode("a b", 3, out, sizeof out, &size);
    expect_result("encode a b", status, QZT38_REFUSED, out, size, QZT38_INVALID_INPUT_TEXT);
    /* Between the p bytes, x8 stands for 1 and xG for 2. */
    status = qzt38_decode("pAx8bxGp", 8, out, sizeof out, &size);
    expect_result("decode pAx8bxGp", status, QZT38_ACCEPTED, out, size, "A1b2");
    status = qzt38_decode("qx!q", 4, out, sizeof out, &size);
    expect_result("decode qx!q", status, QZT38_REFUSED, out, size, QZT38_UNACCEPTABLE_INPUT_PREFIX "q");
    /* Seven bytes: three for pAb and four for the one character that closes the frame. */
    status = qzt38_decode_utf8("pAb\xf0\x9f\x98\x80", 7, out, sizeof out, &size);
    expect_result("decode_utf8 pAb U+1F600", status, QZT38_ACCEPTED, out, size, "Ab");

    /* The size first, then a buffer of that size. */
    status = qzt38_encode("x0oO1", 5, NULL, 0, &size);
    /* Two frame bytes and five escape pairs make 12, with no terminator counted. */
    expect(status == QZT38_BUFFER_TOO_SMALL && size == 12, "encode measures");
    {
        char* exact = malloc(size);
        expect(exact != NULL, "malloc");
        if (exact != NULL) {
            /* The capacity is passed by value, so the same variable can take the result's size. */
            status = qzt38_encode("x0oO1", 5, exact, size, &size);
            expect_result("encode into its size", status, QZT38_ACCEPTED, exact, size, "px3x4x6x7x8p");
            free(exact);
        }
    }

    expect(qzt38_check("A1", 2) == QZT38_ACCEPTED, "check A1");
    expect(qzt38_check("A-1", 3) == QZT38_REFUSED, "check A-1");

    {
        qzt38_lines lines = QZT38_LINES_INIT;
        status = qzt38_encode_lines("Hello\r\na b\n", 11, &lines);
        expect(status == QZT38_REFUSED, "encode_lines status");
        /* Refused lines are numbered from 0, so the second line is 1. The counts are tested first,
           so refused[0] is read only when there is an entry. */
        expect(lines.count == 2 && lines.refused_count == 1 && lines.refused[0] == 1,
               "encode_lines refusals");
        expect(lines.size == strlen("pHex9x9x6p\n" QZT38_INVALID_INPUT_TEXT "\n") &&
                   memcmp(lines.text, "pHex9x9x6p\n" QZT38_INVALID_INPUT_TEXT "\n", lines.size) == 0,
               "encode_lines text");
        qzt38_lines_free(&lines);
        expect(lines.text == NULL && lines.owner == NULL, "lines_free empties");
    }

    expect(strcmp(qzt38_version(), QZT38_VERSION_STRING) == 0, "version");
    expect(strcmp(qzt38_invalid_input_text(), QZT38_INVALID_INPUT_TEXT) == 0, "invalid-input text");
    expect(strcmp(qzt38_status_text(QZT38_REFUSED), "refused") == 0, "status text");

    if (failures == 0) printf("the C interface holds\n");
    return failures == 0 ? 0 : 1;
}
