/* The conversions of QZT38 as a C interface, for C programs, for the foreign
 * function interfaces of other languages and for every binding of the project.
 *
 *   char out[64];
 *   size_t size;
 *   if (qzt38_encode("Hello", 5, out, sizeof out, &size) == QZT38_ACCEPTED)
 *       printf("%.*s\n", (int)size, out);            // pHex9x9x6p
 *
 * Texts are bytes with a length; no call needs or writes a terminating NUL.
 * Every call runs the scheme set-up afresh and keeps nothing between calls,
 * so calls may run on any number of threads at once. No call throws, aborts
 * or keeps a pointer it was given. The interface is C99; in C++ it is the
 * same functions, declared noexcept.
 *
 * A refusal is a status, so that nobody compares texts: the result is then
 * the refusal text itself, exactly what the C++ calls return.
 */
#ifndef QZT38_QZT38_H
#define QZT38_QZT38_H

#include <stddef.h>

#include "qzt38/version.h"

#if defined(_WIN32) && defined(QZT38_SHARED_BUILD)
#define QZT38_API __declspec(dllexport)
#elif defined(__GNUC__)
#define QZT38_API __attribute__((visibility("default")))
#else
#define QZT38_API
#endif

#ifdef __cplusplus
#define QZT38_NOEXCEPT noexcept
extern "C" {
#else
#define QZT38_NOEXCEPT
#endif

/* What a call did. Every call returns one of these. */
typedef enum qzt38_status {
    /* The text was converted; for a check, it comes back from its encoding. */
    QZT38_ACCEPTED = 0,
    /* The text was refused and the result is the refusal text (the
     * invalid-input text, or the unacceptable-input text); for a check, the
     * text does not come back. For the batch calls: some text was. */
    QZT38_REFUSED = 1,
    /* The result does not fit the buffer: nothing was written, and
     * *result_size holds the size it needs. */
    QZT38_BUFFER_TOO_SMALL = 2,
    /* Memory for the result or for working room could not be had. */
    QZT38_OUT_OF_MEMORY = 3,
    /* The result would be larger than this machine's sizes can hold. */
    QZT38_TOO_LARGE = 4,
    /* A null pointer with a size, or frame sizes that do not fit the text. */
    QZT38_INVALID_ARGUMENT = 5
} qzt38_status;

/* The release, "MAJOR.MINOR.PATCH", as the library was built; compare it
 * with QZT38_VERSION_STRING to tell a header from a library of another
 * release. */
QZT38_API const char* qzt38_version(void) QZT38_NOEXCEPT;

/* The two refusal texts, NUL-terminated and never freed. The invalid-input
 * text is the whole result of a refused encoding; the unacceptable-input
 * text is this prefix followed by the refused text's first character. The
 * same texts are the macros QZT38_INVALID_INPUT_TEXT and
 * QZT38_UNACCEPTABLE_INPUT_PREFIX. */
#define QZT38_INVALID_INPUT_TEXT "pTHERE WERE INVALID CHARACTERS IN THE INPUT STRING. SORRY!p"
#define QZT38_UNACCEPTABLE_INPUT_PREFIX \
    "Sorry... characters in input are unacceptable to coding scheme in use, code scheme ID: "
QZT38_API const char* qzt38_invalid_input_text(void) QZT38_NOEXCEPT;
QZT38_API const char* qzt38_unacceptable_input_prefix(void) QZT38_NOEXCEPT;

/* A short English phrase for a status ("accepted", "out of memory", ...),
 * NUL-terminated and never freed; "unknown status" for any other value. */
QZT38_API const char* qzt38_status_text(int status) QZT38_NOEXCEPT;

/* One text.
 *
 * Each writes the result of the `size` bytes at `text` into `out`, which has
 * room for `capacity` bytes, and sets *result_size to the result's size. A
 * result that does not fit is not written at all: the call returns
 * QZT38_BUFFER_TOO_SMALL with *result_size set, so that a call with
 * out = NULL and capacity 0 tells the size to allocate. `text` may be NULL
 * when `size` is 0, and `out` when `capacity` is 0. `out` must not overlap
 * `text`. */

/* The less-ambiguous text of `text`, or the invalid-input text (refused).
 * Any byte other than an ASCII letter or digit is refused. */
QZT38_API qzt38_status qzt38_encode(const char* text, size_t size, char* out, size_t capacity,
                                    size_t* result_size) QZT38_NOEXCEPT;

/* The string that the less-ambiguous text `text` stands for, or the
 * unacceptable-input text (refused). The frame, the first and the last byte,
 * is not read, and the empty text is refused. */
QZT38_API qzt38_status qzt38_decode(const char* text, size_t size, char* out, size_t capacity,
                                    size_t* result_size) QZT38_NOEXCEPT;

/* qzt38_decode for a text read by character in an encoding that writes ASCII
 * as itself and every other character in bytes above 127 (UTF-8, and the
 * server encodings of PostgreSQL): its frame is its first character of
 * `first_size` bytes and its last of `last_size` bytes, and a refusal ends in
 * the first character whole, so that a result is always valid in the
 * encoding. A text of one or two characters decodes to the empty string.
 * For a text that is not empty, both sizes are at least 1 and at most
 * `size`; for the empty text both are 0. */
QZT38_API qzt38_status qzt38_decode_characters(const char* text, size_t size, size_t first_size,
                                               size_t last_size, char* out, size_t capacity,
                                               size_t* result_size) QZT38_NOEXCEPT;

/* qzt38_decode_characters for UTF-8: a character is a valid UTF-8 sequence,
 * and any other byte is a character of its own. A refusal whose first byte
 * starts no valid sequence ends in U+FFFD instead, so that the result is
 * valid UTF-8. */
QZT38_API qzt38_status qzt38_decode_utf8(const char* text, size_t size, char* out, size_t capacity,
                                         size_t* result_size) QZT38_NOEXCEPT;

/* Decoding a long text in pieces, so that its caller can do something between
 * them (such as see whether it was asked to stop): the first place at or
 * after `position` where the body of a less-ambiguous text (the text less its
 * frame, the `size` bytes at `body`) may be cut. That is `position`, unless
 * the byte before it opens an escape pair, and then the place after that
 * pair; `size` for a `position` beyond the body. Cut at such places, the
 * pieces of a body decode one by one, each by qzt38_decode of the piece with
 * one byte on either side as its frame (which is not read): the text is
 * accepted when every piece is, and its result is then the pieces' results
 * in order. `body` may be NULL when `size` is 0. */
QZT38_API size_t qzt38_decode_cut(const char* body, size_t size, size_t position) QZT38_NOEXCEPT;

/* The round-trip check of one text: QZT38_ACCEPTED when decoding its
 * encoding gives it back exactly, QZT38_REFUSED when it does not or the
 * encoder refuses it. The encoding is ASCII, so the verdict is the same for
 * a text read by character. */
QZT38_API qzt38_status qzt38_check(const char* text, size_t size) QZT38_NOEXCEPT;

/* Many texts in one call.
 *
 * The texts of a block end at LF; a CR right before an LF belongs to the line
 * end, any other CR to the text. The last text may lack a line end; an empty
 * block holds no texts. Each text's result, exactly what the single-text call
 * gives, goes to `text` followed by one LF, and the index (from 0) of each
 * refused text to `refused`, in order. For the check, the results are the
 * texts' encodings and `refused` lists the texts that do not come back.
 *
 * The memory behind a result belongs to the library: release it with
 * qzt38_lines_free, which leaves the result empty. A call fills the result
 * it is given afresh, releasing what it held first, so one result may serve
 * many calls; initialise it with QZT38_LINES_INIT (or all zero) before its
 * first use. The call returns QZT38_ACCEPTED when no text was refused,
 * QZT38_REFUSED when some was, and any other status with the result empty. */
typedef struct qzt38_lines {
    const char* text;      /* the results, each followed by an LF */
    size_t size;           /* bytes at text */
    size_t count;          /* texts in the block */
    const size_t* refused; /* indices of the refused texts */
    size_t refused_count;
    void* owner; /* the library's; leave it alone */
} qzt38_lines;

#define QZT38_LINES_INIT \
    { NULL, 0, 0, NULL, 0, NULL }

QZT38_API qzt38_status qzt38_encode_lines(const char* block, size_t size, qzt38_lines* result) QZT38_NOEXCEPT;
QZT38_API qzt38_status qzt38_decode_lines(const char* block, size_t size, qzt38_lines* result) QZT38_NOEXCEPT;
QZT38_API qzt38_status qzt38_check_lines(const char* block, size_t size, qzt38_lines* result) QZT38_NOEXCEPT;
QZT38_API void qzt38_lines_free(qzt38_lines* result) QZT38_NOEXCEPT;

/* A one-text call: qzt38_encode, qzt38_decode, qzt38_decode_utf8, or one of
 * the caller's own that keeps their contract and throws nothing (such as
 * qzt38_decode_characters with the character sizes of another encoding). */
typedef qzt38_status (*qzt38_text_call)(const char* text, size_t size, char* out, size_t capacity,
                                        size_t* result_size) QZT38_NOEXCEPT;

/* The texts of a block, found as the batch calls find them, each through
 * `call`, into the caller's buffer as a one-text call writes: each text's
 * result followed by one LF. A block's results that do not fit give
 * QZT38_BUFFER_TOO_SMALL with *result_size set to the size they need (what
 * the call wrote into `out` is then no result), so that out = NULL and
 * capacity 0 tell the size to allocate. Once written, the call returns
 * QZT38_ACCEPTED when `call` accepted every text, QZT38_REFUSED when it
 * refused some; any other status of `call` ends the call with that status.
 * The batch calls above are faster for the library's own conversions. */
QZT38_API qzt38_status qzt38_each_line(qzt38_text_call call, const char* block, size_t size, char* out,
                                       size_t capacity, size_t* result_size) QZT38_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
