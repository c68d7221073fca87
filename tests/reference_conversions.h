// A plain, character-by-character rendering of the two conversions, written
// straight from their step-by-step description with searches in the scheme's
// sets. The tests hold the table-driven core to it.
#pragma once

#include <string>
#include <string_view>

namespace qzt38::reference {

std::string Encode(std::string_view input);
std::string Decode(std::string_view text);

}  // namespace qzt38::reference
