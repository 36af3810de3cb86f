// Small text helpers shared by the screens: numbers in full-width digits, as
// messages write them, right-aligned fields, and typed names upper-cased.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zar {

// The number in full-width digits ("０".."９"), with a full-width minus sign
// "－" when it is negative.
std::string WideNumber(int64_t n);

// The text with blanks put in front until it is `width` characters long
// (characters counted as code points); a longer text is returned as it is.
std::string RightAlign(const std::string& text, int width);

// The text upper-cased as a typed name is before it is compared (a spell's
// name, a chest trap's name): a..z and the full-width ａ..ｚ become capitals;
// everything else, kana included, stays as it is.
std::string UpperCase(std::string_view utf8);

}  // namespace zar
