// Lexical pieces of the world text files: quoted strings, numbers, lines and
// the error list that the parsers fill.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zar::worldtext {

// Errors found while reading the text files, each "file:line: message".
class Diagnostics {
public:
    // Records one error at `line` (1-based; 0 for an error about the whole file).
    void Error(const std::string& file, int line, const std::string& message);
    bool ok() const { return messages_.empty(); }
    const std::vector<std::string>& messages() const { return messages_; }

private:
    std::vector<std::string> messages_;
};

// One text file split into lines: a UTF-8 byte order mark is skipped and a
// line's trailing carriage return dropped. `name` is used in error messages.
struct TextFile {
    std::string name;
    std::string content;
    std::vector<std::string_view> lines;  // views into `content`

    // Splits `text`; when it is not valid UTF-8, reports the first bad line and
    // returns false (the lines are still filled).
    bool Load(std::string fileName, std::string text, Diagnostics& diag);
};

// The quoted form of UTF-8 text: "..." with \" \\ \n \r \t, \xHH for a raw
// byte code point (U+F780..U+F7FF, written as the byte 80..FF it stands for)
// and \u{HEX} for the other control characters (C0, DEL, C1).
std::string QuoteString(std::string_view utf8);

// Parses a quoted string at the start of `text` (which must begin with '"').
// On success stores the UTF-8 value in `out`, what follows the closing quote in
// `rest`, and returns true; otherwise says why in `error`.
bool UnquoteString(std::string_view text, std::string& out, std::string_view& rest,
                   std::string& error);

// Parses a decimal integer (optional sign) within lo..hi. On failure returns
// false and says why in `error`.
bool ParseNumber(std::string_view token, int64_t lo, int64_t hi, int64_t& out,
                 std::string& error);

// Splits on blanks (spaces and tabs).
std::vector<std::string_view> SplitBlanks(std::string_view text);

// `text` without leading and trailing blanks.
std::string_view Trim(std::string_view text);

// True for a line that holds only blanks, or a comment (first non-blank is '#').
bool IsBlankOrComment(std::string_view line);

}  // namespace zar::worldtext
