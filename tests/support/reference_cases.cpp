/*
 * Turns a tab-separated text file into test cases, one a line, skipping blank lines and those that
 * start with '#'. Each line is split at its tabs first and the escapes in the input and result
 * fields undone afterwards, so an escaped tab can't split a field. A malformed line throws with
 * path and line number. Selecting one call's cases reads the whole file again, and an empty
 * outcome throws too, so a test that loops over the cases can't pass by checking nothing.
 */
#include "reference_cases.h"

#include <fstream>
#include <stdexcept>
#include <string_view>

namespace qzt38::cases {
namespace {

[[noreturn]] void Fail(const std::string& path, int line, const std::string& what) {
    throw std::runtime_error(path + ":" + std::to_string(line) + ": " + what);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Unescaped(std::string_view field, const std::string& path, int line) {
    std::string bytes;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            bytes += field[i];
            continue;
        }
        if (++i == field.size()) Fail(path, line, "a backslash ends the field");
        switch (field[i]) {
            case '\\':
                bytes += '\\';
                break;
            case 't':
                bytes += '\t';
                break;
            case 'n':
                bytes += '\n';
                break;
            case 'r':
                bytes += '\r';
                break;
            case 'x': {
                // Here i stands on the x, so both digits exist just when i + 2 is still an index
                // of the field. For \x41 in a field of four characters i is 1, 3 < 4 holds, and 4
                // * 16 + 1 gives byte 65.
                const int high = i + 2 < field.size() ? HexDigit(field[i + 1]) : -1;
                const int low = i + 2 < field.size() ? HexDigit(field[i + 2]) : -1;
                if (high < 0 || low < 0) Fail(path, line, "\\x needs two hexadecimal digits");
                bytes += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                Fail(path, line, std::string("unknown escape \\") + field[i]);
        }
    }
    return bytes;
}

}  // namespace

std::vector<ReferenceCase> LoadReferenceCases(const std::string& path) {
    // Binary mode keeps a CR before the LF, so a case line ending in CRLF fails the verdict
    // comparison below.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error(path + ": cannot be read");
    std::vector<ReferenceCase> cases;
    std::string text;
    int line = 0;
    while (std::getline(file, text)) {
        ++line;
        if (text.empty() || text.front() == '#') continue;
        std::vector<std::string_view> fields;
        std::string_view rest = text;
        for (std::size_t tab; (tab = rest.find('\t')) != std::string_view::npos; rest.remove_prefix(tab + 1))
            fields.push_back(rest.substr(0, tab));
        // What follows the last tab is a field even when empty.
        fields.push_back(rest);
        if (fields.size() != 4) Fail(path, line, "a case has four fields");
        if (fields[3] != "accepted" && fields[3] != "refused") Fail(path, line, "no verdict");
        cases.push_back({std::string(fields[0]), Unescaped(fields[1], path, line),
                         Unescaped(fields[2], path, line), fields[3] == "accepted", line});
    }
    if (cases.empty()) throw std::runtime_error(path + ": holds no case");
    return cases;
}

std::vector<ReferenceCase> ReferenceCasesOf(const std::string& call) {
    std::vector<ReferenceCase> of;
    for (ReferenceCase& c : LoadReferenceCases())
        if (c.call == call) of.push_back(std::move(c));
    if (of.empty()) throw std::runtime_error("no reference case of " + call);
    return of;
}

}  // namespace qzt38::cases
