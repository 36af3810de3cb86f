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

// Appends the UTF-8 form of one code point.
constexpr void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 character at `pos`, advancing it; returns U+FFFD and advances
// one byte on invalid input.
constexpr char32_t NextUtf8(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + extra >= s.size()) {  // cut off
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = cp << 6 | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += extra + 1;
    return cp;
}

// True when the bytes are valid UTF-8 (no overlong forms, surrogates or values
// past U+10FFFF); a U+FFFD written out in the text counts as valid.
constexpr bool IsValidUtf8(std::string_view bytes) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t start = pos;
        char32_t cp = NextUtf8(bytes, pos);
        if (cp == 0xFFFD && !(pos - start == 3 && bytes.substr(start, 3) == "\xEF\xBF\xBD")) {
            return false;
        }
    }
    return true;
}


}  // namespace zar
