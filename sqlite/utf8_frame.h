// Where the frame of a SQLite TEXT value lies. SQLite hands TEXT over as
// UTF-8, but does not check it: a byte that starts no valid sequence counts
// as a character of its own here, and is shown as U+FFFD.
#pragma once

#include <string_view>

#include "character_text.h"

namespace qzt38::sqlite {

// The frame of `text`, taken as UTF-8. The shown ID lies in `text` or is a
// literal, so the frame lives as long as `text` does.
dbtext::Frame Utf8FrameOf(std::string_view text);

}  // namespace qzt38::sqlite
