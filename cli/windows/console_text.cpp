#include "console_text.h"

#include <algorithm>
#include <cstddef>

namespace qzt38::cli {
namespace {

// UTF-16 units converted and written at a time, on the stack: a message may
// be written from any thread and takes no memory.
constexpr std::size_t kPiece = 2048;

// Writes from several threads reach the console one after another, and so
// does the start of a character that a write cut off.
SRWLOCK gLock = SRWLOCK_INIT;
char gCut[4];
std::size_t gCutSize = 0;

// The bytes of a character that start at a byte of value `lead`; 1 for a
// byte that starts none, which the conversion shows as U+FFFD.
std::size_t CharacterSize(unsigned char lead) {
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    if (lead >= 0xe0 && lead < 0xf0) return 3;
    if (lead >= 0xc2 && lead < 0xe0) return 2;
    return 1;
}

// Where the last character of `text` starts when `text` ends before it
// does; text.size() when it ends with a whole character.
std::size_t CutCharacter(std::string_view text) {
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, text.size()); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xc0) != 0x80) return CharacterSize(byte) > back ? text.size() - back : text.size();
    }
    return text.size();
}

bool WriteWhole(HANDLE console, std::string_view text) {
    wchar_t wide[kPiece];
    while (!text.empty()) {
        // Each byte makes at most one UTF-16 unit.
        std::string_view piece = text.substr(0, kPiece);
        if (piece.size() < text.size())
            piece = piece.substr(0, std::max<std::size_t>(1, CutCharacter(piece)));
        const int units = ::MultiByteToWideChar(CP_UTF8, 0, piece.data(), static_cast<int>(piece.size()),
                                                wide, static_cast<int>(kPiece));
        if (units <= 0) return false;
        for (DWORD done = 0; done < static_cast<DWORD>(units);) {
            DWORD written = 0;
            if (::WriteConsoleW(console, wide + done, static_cast<DWORD>(units) - done, &written, nullptr) ==
                0)
                return false;
            if (written == 0) {
                ::SetLastError(ERROR_WRITE_FAULT);
                return false;
            }
            done += written;
        }
        text.remove_prefix(piece.size());
    }
    return true;
}

}  // namespace

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

bool WriteToConsole(HANDLE console, std::string_view text) {
    ::AcquireSRWLockExclusive(&gLock);
    bool written = true;
    if (gCutSize > 0 && !text.empty()) {
        // The cut character first, with the bytes that complete it.
        const std::size_t wanted = CharacterSize(static_cast<unsigned char>(gCut[0]));
        while (gCutSize < wanted && !text.empty() &&
               (static_cast<unsigned char>(text.front()) & 0xc0) == 0x80) {
            gCut[gCutSize++] = text.front();
            text.remove_prefix(1);
        }
        if (gCutSize == wanted || !text.empty()) {
            written = WriteWhole(console, {gCut, gCutSize});
            gCutSize = 0;
        }
    }
    if (written && !text.empty()) {
        const std::size_t whole = CutCharacter(text);
        std::copy(text.begin() + static_cast<std::ptrdiff_t>(whole), text.end(), gCut);
        gCutSize = text.size() - whole;
        written = WriteWhole(console, text.substr(0, whole));
    }
    ::ReleaseSRWLockExclusive(&gLock);
    return written;
}

}  // namespace qzt38::cli
