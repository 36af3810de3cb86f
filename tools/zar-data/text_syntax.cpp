/*
 * Lexical helpers that the world-text parsers share. Load splits a file into line views over its
 * own stored content. QuoteString and UnquoteString convert between UTF-8 values and escaped
 * literals. ParseNumber, SplitBlanks, Trim and IsBlankOrComment handle tokens and lines. Errors
 * are added to a Diagnostics list as "file:line: message" rather than thrown.
 */
#include "text_syntax.h"

#include <charconv>
#include <cstdio>

#include "core/cp932.h"
#include "core/quoted_text.h"

namespace zar::worldtext {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Hex(uint32_t v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", width, static_cast<unsigned>(v));
    return buf;
}

}  // namespace

void Diagnostics::Error(const std::string& file, int line, const std::string& message) {
    std::string text = file;
    if (line > 0) text += ":" + std::to_string(line);
    messages_.push_back(text + ": " + message);
}

// The lines are views into `content`, so they stay valid only while this object's content is
// unchanged; that is why content is stored before it is split.
bool TextFile::Load(std::string fileName, std::string text, Diagnostics& diag) {
    name = std::move(fileName);
    content = std::move(text);
    lines.clear();
    std::string_view all(content);
    if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);
    // A final newline ends the loop without adding an empty line, so "a\nb\n" gives two lines,
    // while "a\n\nb" gives three with an empty one in the middle.
    while (!all.empty()) {
        size_t end = all.find('\n');
        std::string_view line = all.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        all.remove_prefix(end + 1);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        // The check runs after the split so the error can name the first bad line; the lines are
        // kept even when it fails.
        if (!IsValidUtf8(lines[i])) {
            diag.Error(name, static_cast<int>(i + 1), "not valid UTF-8 text");
            return false;
        }
    }
    return true;
}

std::string QuoteString(std::string_view s) {
    std::string out = "\"";
    size_t pos = 0;
    while (pos < s.size()) {
        auto b = static_cast<unsigned char>(s[pos]);
        if (b < 0x80) {
            ++pos;
            switch (b) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (b < 0x20 || b == 0x7F) {
                    out += "\\u{" + Hex(b, 1) + "}";
                } else {
                    out += static_cast<char>(b);
                }
            }
            continue;
        }
        size_t start = pos;
        char32_t cp = NextUtf8(s, pos);
        // NextUtf8 also gives U+FFFD for a malformed sequence, so only a genuinely encoded U+FFFD
        // (EF BF BD) is copied through; anything else that decodes to it is written as the escape.
        bool invalid = cp == 0xFFFD && s.substr(start, pos - start) != "\xEF\xBF\xBD";
        if (invalid) {
            out += "\\u{FFFD}";  // memory never holds such text; CP932 would write "?"
        } else if (cp >= kRawByteBase + 0x80 && cp <= kRawByteBase + 0xFF) {
            out += "\\x" + Hex(cp - kRawByteBase, 2);
        } else if (cp >= 0x80 && cp <= 0x9F) {
            out += "\\u{" + Hex(cp, 1) + "}";
        } else {
            out += s.substr(start, pos - start);
        }
    }
    out += '"';
    return out;
}

bool UnquoteString(std::string_view text, std::string& out, std::string_view& rest,
                   std::string& error) {
    out.clear();
    const QuoteRead read = ReadQuoted(text, &out, true);
    switch (read.fault) {
    case QuoteFault::None:
        rest = text.substr(read.end);
        return true;
    case QuoteFault::NotQuoted: error = "expected a string in double quotes"; break;
    case QuoteFault::Unterminated: error = "unterminated string (no closing \")"; break;
    case QuoteFault::BadHex:
    case QuoteFault::RawByte: error = "bad escape: \\x needs two hex digits"; break;
    case QuoteFault::BadUnicodeForm:
        error = "bad escape: write \\u{HEX} with 1 to 6 hex digits";
        break;
    case QuoteFault::BadUnicodeDigit:
        error = "bad escape: \\u{...} holds a character that is not a hex digit";
        break;
    case QuoteFault::NotACharacter:
        error = "bad escape: U+" + Hex(read.codePoint, 4) + " is not a character";
        break;
    // The character after the backslash may be multibyte, so its length comes from the UTF-8 lead
    // byte and the message shows the whole character instead of part of it.
    case QuoteFault::UnknownEscape: {
        size_t len = 1;
        auto lead = static_cast<unsigned char>(text[read.at]);
        if (lead >= 0xF0) len = 4;
        else if (lead >= 0xE0) len = 3;
        else if (lead >= 0xC0) len = 2;
        error = "bad escape \\" + std::string(text.substr(read.at, len)) +
                " (known: \\\" \\\\ \\n \\r \\t \\xHH \\u{HEX})";
        break;
    }
    }
    return false;
}

bool ParseNumber(std::string_view token, int64_t lo, int64_t hi, int64_t& out,
                 std::string& error) {
    std::string_view digits = token;
    // A leading '+' is dropped so that "+5" parses, but the error messages still quote the token
    // as written.
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    size_t first = !digits.empty() && digits[0] == '-' ? 1 : 0;
    // At least one digit must follow the sign, so "", "+" and "-" are rejected as not numbers.
    bool wellFormed = digits.size() > first;
    for (size_t i = first; i < digits.size(); ++i) wellFormed = wellFormed && IsDigit(digits[i]);
    if (!wellFormed) {
        error = "'" + std::string(token) + "' is not a decimal number";
        return false;
    }
    int64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars reads the '-' itself; a value beyond int64 gets the same range message as one
    // outside lo..hi, e.g. "300" fails for the range 0..255.
    if (ec == std::errc::result_out_of_range || value < lo || value > hi) {
        error = "number " + std::string(token) + " out of range " + std::to_string(lo) + ".." +
                std::to_string(hi);
        return false;
    }
    out = value;
    return true;
}

// Runs of spaces and tabs count as one separator, and blanks at either end are ignored: "  a\tb  "
// gives {"a","b"}, and an all-blank line gives no tokens.
std::vector<std::string_view> SplitBlanks(std::string_view text) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The '#' is checked after trimming, so "  # x" is a comment but "a # x" is not.
bool IsBlankOrComment(std::string_view line) {
    std::string_view t = Trim(line);
    return t.empty() || t[0] == '#';
}

}  // namespace zar::worldtext
