/*
 * Holds the commands in one constant table and answers from it by enumerator, by name or as a
 * whole. Lookup by enumerator is plain indexing, which a compile-time check of the table's order
 * keeps right, while lookup by name searches the entries. References and pointers handed out lead
 * into the table itself, so they stay valid and nobody frees them.
 */
#include "commands.h"

#include "qzt38/less_ambig.h"

namespace qzt38::cli {
namespace {

constexpr CommandEntry kCommands[] = {
    {Command::Encode, "encode", "convert a string of letters and digits to its less-ambiguous text",
     &qzt38::EncodeLines, &qzt38_encode, LongLineStrategy::Encode, VerdictKind::Refusal},
    {Command::Decode, "decode", "convert a less-ambiguous text back to the string it stands for",
     &qzt38::DecodeLines, &qzt38_decode, LongLineStrategy::Decode, VerdictKind::Refusal},
    {Command::Check, "check",
     "encode, decode the result again and compare; print the\n"
     "less-ambiguous text, and report on standard error, by number,\n"
     "each text that the encoder refuses or that does not come back",
     &qzt38::CheckLines, &qzt38_encode, LongLineStrategy::EncodeAndBack, VerdictKind::RoundTrip},
};

// EntryOf finds an entry by its place.
constexpr bool InOrder() {
    for (std::size_t i = 0; i < std::size(kCommands); ++i)
        if (static_cast<std::size_t>(kCommands[i].command) != i) return false;
    return true;
}
static_assert(InOrder(), "the entries stand in the order of Command");

}  // namespace

std::span<const CommandEntry> AllCommands() {
    return kCommands;
}

const CommandEntry& EntryOf(Command command) {
    // The enumerator's value is the index, so it must be a declared one.
    return kCommands[static_cast<std::size_t>(command)];
}

const CommandEntry* CommandNamed(std::string_view name) {
    // Only the exact spelling matches: "enc" gives nullptr.
    for (const CommandEntry& entry : kCommands)
        if (entry.name == name) return &entry;
    return nullptr;
}

std::string CommandNames() {
    std::string names;
    for (std::size_t i = 0; i < std::size(kCommands); ++i) {
        // With three entries, ", " precedes the second and " or " the last.
        if (i > 0) names += i + 1 == std::size(kCommands) ? " or " : ", ";
        names += kCommands[i].name;
    }
    return names;
}

}  // namespace qzt38::cli
