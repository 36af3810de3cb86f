// The text form of the program's string table (content/strings.txt) and its parser.
//
// The file is a list of blocks. A block is a header line `[N]` (N = 0..32767, the entry's
// number) followed by one or more lines that each hold one quoted string; the entry's text is
// those strings joined with nothing in between, so every line break of the text is written as
// `\n`. Lines that are blank or whose first non-blank character is `#` are ignored anywhere.
// Blanks around a line are ignored; blanks inside the quotes belong to the text.
//
// Quoted strings use the escapes of the world's record files: \" \\ \n \r \t, \xHH for an
// ASCII character (00..7F) and \u{HEX} for any character by its code point (1 to 6 hex digits).
//
// The syntax part of the parser is constexpr, so that the copy of the file compiled into the
// program is checked while the program is compiled: a malformed file stops the build.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cp932.h"
#include "core/quoted_text.h"

namespace zar {

inline constexpr int kStringTableMaxEntry = 32767;

// One entry of the table as read from the file.
struct StringTableEntry {
    int number = 0;
    std::string text;
    int line = 0;  // line of its `[N]` header (1-based)
};

// One fault of the file.
struct StringTableProblem {
    int line = 0;  // 1-based
    std::string message;
};

// What a parse found: every entry in file order, and every fault. Entries with faults in their
// text are left out; the rest of the file is still read.
struct StringTableParse {
    std::vector<StringTableEntry> entries;
    std::vector<StringTableProblem> problems;
};

namespace strings_text_detail {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

constexpr std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

constexpr std::string Decimal(long n) {
    if (n == 0) return "0";
    bool negative = n < 0;
    auto v = static_cast<unsigned long>(n);
    if (negative) v = 0UL - v;
    std::string digits;
    while (v > 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + v % 10));
        v /= 10;
    }
    return negative ? "-" + digits : digits;
}

// Reads the quoted string that makes up the whole of `item` (a trimmed line). On success adds
// its value to `out` (unless `out` is null: then it only checks) and returns null; otherwise
// returns what is wrong. The table holds characters only: \x is for ASCII.
constexpr const char* Unquote(std::string_view item, std::string* out) {
    const QuoteRead read = ReadQuoted(item, out, false);
    switch (read.fault) {
    case QuoteFault::None:
        return read.end == item.size() ? nullptr : "text after the closing quote";
    case QuoteFault::NotQuoted:
    case QuoteFault::Unterminated: return "unterminated string (no closing \")";
    case QuoteFault::BadHex: return "bad escape: \\x needs two hex digits";
    case QuoteFault::RawByte:
        return "bad escape: \\x80..\\xFF is no character (write the character)";
    case QuoteFault::BadUnicodeForm: return "bad escape: write \\u{HEX} with 1 to 6 hex digits";
    case QuoteFault::BadUnicodeDigit:
        return "bad escape: \\u{...} holds a character that is not a hex digit";
    case QuoteFault::NotACharacter: return "bad escape: \\u{...} is not a character";
    case QuoteFault::UnknownEscape: break;
    }
    return "bad escape (known: \\\" \\\\ \\n \\r \\t \\xHH \\u{HEX})";
}

}  // namespace strings_text_detail

// Reads the text of a string table file: its syntax, its numbers and its UTF-8 (but not
// whether the game's character set can show every character: see CheckStringTableText).
// Faults: a line that is neither a header, a quoted string nor a comment; text before the
// first header; a malformed header or a number out of 0..32767; the same number twice; a
// header with no text; a bad escape, an unterminated string or text after the closing quote;
// bytes that are not UTF-8. A byte order mark at the start is skipped, CRLF line ends accepted.
// With `details` false the entries come back without their texts and the faults without their
// messages: the quicker check that runs while the program is compiled.
constexpr StringTableParse ParseStringTableText(std::string_view text, bool details = true) {
    using namespace strings_text_detail;
    StringTableParse result;
    auto fault = [&result, details](int line, auto makeMessage) {
        StringTableProblem problem;
        problem.line = line;
        if (details) problem.message = makeMessage();
        result.problems.push_back(std::move(problem));
    };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    std::vector<int> headerLine(kStringTableMaxEntry + 1, 0);  // of each number seen
    bool inEntry = false;   // a header has been read
    bool hasText = false;   // the current entry has at least one string
    bool badEntry = false;  // the current entry's header or text is faulty
    StringTableEntry current;
    auto finish = [&]() {
        if (!inEntry) return;
        if (!hasText && !badEntry) {
            int number = current.number;
            fault(current.line, [number] { return "entry " + Decimal(number) + " has no text"; });
        } else if (!badEntry) {
            result.entries.push_back(std::move(current));
        }
        inEntry = false;
    };

    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!IsValidUtf8(line)) {
            fault(lineNo, [] { return std::string("not valid UTF-8 text"); });
            badEntry = true;
            continue;
        }
        std::string_view item = Trim(line);
        if (item.empty() || item.front() == '#') continue;

        if (item.front() == '[') {
            finish();
            inEntry = true;
            hasText = false;
            badEntry = false;
            current = StringTableEntry{};
            current.line = lineNo;
            std::string_view digits = item.substr(1);
            bool closed = !digits.empty() && digits.back() == ']';
            if (closed) digits.remove_suffix(1);
            long number = 0;
            bool wellFormed = closed && !digits.empty() && digits.size() <= 9;
            for (char c : digits) {
                if (c < '0' || c > '9') wellFormed = false;
                else if (wellFormed) number = number * 10 + (c - '0');  // 9 digits fit
            }
            if (!wellFormed) {
                fault(lineNo, [] {
                    return "a header is [N] with N a number 0.." + Decimal(kStringTableMaxEntry);
                });
                badEntry = true;
                continue;
            }
            if (number > kStringTableMaxEntry) {
                fault(lineNo, [number] {
                    return "entry " + Decimal(number) + " out of range 0.." +
                           Decimal(kStringTableMaxEntry);
                });
                badEntry = true;
                continue;
            }
            current.number = static_cast<int>(number);
            int& earlier = headerLine[current.number];
            if (earlier != 0) {
                fault(lineNo, [number, earlier] {
                    return "entry " + Decimal(number) + " already given at line " +
                           Decimal(earlier);
                });
                badEntry = true;
            } else {
                earlier = lineNo;
            }
            continue;
        }

        if (item.front() == '"') {
            if (!inEntry) {
                fault(lineNo, [] { return std::string("text before the first [N] header"); });
                continue;
            }
            const char* why = Unquote(item, details ? &current.text : nullptr);
            if (why) {
                fault(lineNo, [why] { return std::string(why); });
                badEntry = true;
            }
            hasText = true;
            continue;
        }
        fault(lineNo, [] { return std::string("expected [N], a quoted text or a # comment"); });
        badEntry = true;
    }
    finish();
    return result;
}

// The line of the first fault of ParseStringTableText, or 0 when the text is well formed.
constexpr int StringTableTextFirstErrorLine(std::string_view text) {
    StringTableParse parse = ParseStringTableText(text, false);
    if (parse.problems.empty()) return 0;
    int first = parse.problems.front().line;
    for (const StringTableProblem& p : parse.problems) first = p.line < first ? p.line : first;
    return first;
}

// ParseStringTableText, and also a fault for every entry holding a character that the game's
// character set (CP932) cannot show. This is the full check of the file.
StringTableParse CheckStringTableText(std::string_view text);

// The faults of CheckStringTableText as "LINE: message", in line order.
std::vector<std::string> StringTableTextErrors(std::string_view text);

// The text of content/strings.txt as compiled into the program.
std::string_view EmbeddedStringTableText();

}  // namespace zar
