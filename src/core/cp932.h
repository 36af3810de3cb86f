// Text conversion between the data files' CP932 (Windows Shift-JIS) and the
// UTF-8 used in memory.
//
// Decoding never fails and reads CP932 as Windows reads it: every byte or byte
// pair that is a CP932 character becomes that character, including the rows
// that hold a character a second time (NEC row 13 at 0x87, the NEC-selected IBM
// rows 0xED..0xEE, the IBM rows 0xFA..0xFC). A byte that is no character at all
// becomes one "raw byte" code point, U+F780..U+F7FF for the bytes 0x80..0xFF
// (private use; CP932 itself maps nothing there); a lead byte whose pair is no
// character keeps its second byte with it (raw too, unless it is ASCII).
//
// Encoding writes what Windows writes: of a character's codes, the JIS X 0208
// one, else NEC row 13, else the IBM rows, never the NEC-selected IBM rows
// (髙 is FB FC, ∵ is 81 E6, ⅰ is FA 40, Ⅰ is 87 54). Raw byte code points are
// written back as the bytes they stand for. So Encode(Decode(b)) == b unless b
// holds a character in a form Windows does not write, and in any case
// Decode(Encode(Decode(b))) == Decode(b): saved text reads back the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zar {

constexpr char32_t kRawByteBase = 0xF700;  // raw byte b (0x80..0xFF) is U+F700 + b

// CP932 bytes -> UTF-8, see above.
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

// The longest text a data file holds in one field, in CP932 bytes: a longer
// one is cut there when saved.
inline constexpr size_t kLongestSavedText = 0xFFFF;

// The length of the longest prefix of CP932 `bytes` within `limit` that does
// not split a two-byte character.
size_t Cp932Prefix(std::string_view bytes, size_t limit);

// The text as a data file gives it back once it is saved: a character CP932
// writes with the code of another reads back as that other (the wave dash
// U+301C and minus sign U+2212 that Linux input methods type come back as the
// full-width "～" and "－"), one it cannot write as "?", and a text longer
// than a field holds cut at kLongestSavedText bytes. Text a player types
// into a record is kept in this form, so that the game shows what it will load.
std::string AsSaved(std::string_view utf8);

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
