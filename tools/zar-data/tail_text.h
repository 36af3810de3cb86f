// Bytes found after the last table of a data file, kept as hex text so that
// building the files gives them back.
#pragma once

#include <string>
#include <string_view>

#include "text_syntax.h"

namespace zar::worldtext {

// The hex text of `bytes` (a comment header naming `dataFile`, then 16 bytes
// per line).
std::string WriteTail(std::string_view bytes, std::string_view dataFile);

// Reads the bytes back: whitespace-separated pairs of hex digits; '#' lines
// are comments.
std::string ParseTail(const TextFile& file, Diagnostics& diag);

}  // namespace zar::worldtext
