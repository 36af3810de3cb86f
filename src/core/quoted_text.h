// The quoted strings of the world's text files and of the string table: "..." with the
// escapes \" \\ \n \r \t, \xHH (a byte) and \u{HEX} (a character by its code point, 1 to 6
// hex digits). One reader serves both; each caller words its own messages. It is constexpr
// so that the string table compiled into the program can be checked while it is compiled.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/cp932.h"

namespace zar {

enum class QuoteFault {
    None,
    NotQuoted,       // the text does not start with '"'
    Unterminated,    // no closing quote
    BadHex,          // \x without two hex digits
    RawByte,         // \x80..\xFF where raw bytes are not allowed
    BadUnicodeForm,  // \u not followed by {1 to 6 characters}
    BadUnicodeDigit, // \u{...} holding a character that is not a hex digit
    NotACharacter,   // \u{...} past U+10FFFF or a surrogate (`codePoint` holds it)
    UnknownEscape,   // a backslash before anything else (`at` is the character after it)
};

struct QuoteRead {
    QuoteFault fault = QuoteFault::None;
    size_t end = 0;          // on success: the index just past the closing quote
    size_t at = 0;           // on UnknownEscape: the index of the character after '\'
    char32_t codePoint = 0;  // on NotACharacter: the value written
};

constexpr int QuotedHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the quoted string at the start of `text`, appending its value to `out` (unless `out`
// is null: then it only checks). With `rawBytes`, \x80..\xFF stands for a byte that is no
// CP932 character, kept as the code point kRawByteBase + byte; without, it is a fault.
constexpr QuoteRead ReadQuoted(std::string_view text, std::string* out, bool rawBytes) {
    QuoteRead r;
    if (text.empty() || text[0] != '"') {
        r.fault = QuoteFault::NotQuoted;
        return r;
    }
    size_t i = 1;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
            r.end = i + 1;
            return r;
        }
        if (c != '\\') {
            if (out) *out += c;
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) break;
        char e = text[i + 1];
        i += 2;
        switch (e) {
        case '"': if (out) *out += '"'; continue;
        case '\\': if (out) *out += '\\'; continue;
        case 'n': if (out) *out += '\n'; continue;
        case 'r': if (out) *out += '\r'; continue;
        case 't': if (out) *out += '\t'; continue;
        case 'x': {
            int hi = i < text.size() ? QuotedHexValue(text[i]) : -1;
            int lo = i + 1 < text.size() ? QuotedHexValue(text[i + 1]) : -1;
            if (hi < 0 || lo < 0) {
                r.fault = QuoteFault::BadHex;
                return r;
            }
            int byte = hi * 16 + lo;
            i += 2;
            if (byte >= 0x80 && !rawBytes) {
                r.fault = QuoteFault::RawByte;
                return r;
            }
            if (out) {
                if (byte < 0x80) {
                    *out += static_cast<char>(byte);
                } else {
                    AppendUtf8(*out, kRawByteBase + static_cast<char32_t>(byte));
                }
            }
            continue;
        }
        case 'u': {
            size_t close = text.find('}', i);
            if (i >= text.size() || text[i] != '{' || close == std::string_view::npos ||
                close == i + 1 || close > i + 7) {
                r.fault = QuoteFault::BadUnicodeForm;
                return r;
            }
            char32_t cp = 0;
            for (size_t k = i + 1; k < close; ++k) {
                int v = QuotedHexValue(text[k]);
                if (v < 0) {
                    r.fault = QuoteFault::BadUnicodeDigit;
                    return r;
                }
                cp = cp * 16 + static_cast<char32_t>(v);
            }
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                r.fault = QuoteFault::NotACharacter;
                r.codePoint = cp;
                return r;
            }
            if (out) AppendUtf8(*out, cp);
            i = close + 1;
            continue;
        }
        default:
            r.fault = QuoteFault::UnknownEscape;
            r.at = i - 1;
            return r;
        }
    }
    r.fault = QuoteFault::Unterminated;
    return r;
}

}  // namespace zar
