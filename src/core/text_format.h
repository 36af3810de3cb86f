// Small text helpers shared by the screens: numbers in full-width digits, as
// messages write them, and right-aligned fields.
#pragma once

#include <cstdint>
#include <string>

namespace zar {

// The number in full-width digits ("０".."９"), with a full-width minus sign
// "－" when it is negative.
std::string WideNumber(int64_t n);

// The text with blanks put in front until it is `width` characters long
// (characters counted as code points); a longer text is returned as it is.
std::string RightAlign(const std::string& text, int width);

}  // namespace zar
