// Text conversion between the data files' CP932 (Windows Shift-JIS) and the
// UTF-8 used in memory.
//
// Decoding never fails and never loses a byte: a byte sequence that is not a
// CP932 character, or that CP932 would not write back the same way, becomes one
// "raw byte" code point per byte, U+F780..U+F7FF for the bytes 0x80..0xFF
// (private use; CP932 itself maps nothing there). Encoding writes raw byte
// code points back as the bytes they stand for, so Encode(Decode(b)) == b for
// every byte string b.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zar {

constexpr char32_t kRawByteBase = 0xF700;  // raw byte b (0x80..0xFF) is U+F700 + b

// CP932 bytes -> UTF-8. Lossless, see above.
std::string Cp932ToUtf8(std::string_view bytes);

// UTF-8 -> CP932 bytes. Returns false when the text holds a character CP932
// cannot write (or is not valid UTF-8); `out` then holds "?" in its place and
// `bad` (when given) the first such character as UTF-8. U+301C and U+2212, which
// input methods type for "～" and "－", are written as those characters.
bool Utf8ToCp932(std::string_view utf8, std::string& out, std::string* bad = nullptr);

// Number of bytes the text takes in CP932 (unwritable characters count one).
size_t Cp932Length(std::string_view utf8);

// True when every character of the text can be written in CP932.
bool IsCp932Writable(std::string_view utf8);

// True when the bytes are valid UTF-8.
bool IsValidUtf8(std::string_view bytes);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t cp);

// Decodes one UTF-8 character at `pos`, advancing it; returns U+FFFD and advances
// one byte on invalid input.
char32_t NextUtf8(std::string_view s, size_t& pos);

}  // namespace zar
