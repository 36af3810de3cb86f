/*
 * Runs the syntax parser, then drops every entry whose text CP932 cannot encode and adds a fault
 * naming its first offending character. The faults are then re-sorted by line, and
 * StringTableTextErrors turns them into "LINE: message" texts.
 */
#include "core/string_table_text.h"

#include <algorithm>
#include <cstdio>

#include "core/cp932.h"

namespace zar {

StringTableParse CheckStringTableText(std::string_view text) {
    StringTableParse parse = ParseStringTableText(text);
    std::vector<StringTableEntry> kept;
    for (StringTableEntry& e : parse.entries) {
        std::string encoded;
        std::string bad;
        if (Utf8ToCp932(e.text, encoded, &bad)) {
            kept.push_back(std::move(e));
            continue;
        }
        size_t pos = 0;
        // When Utf8ToCp932 reports no offending character, U+FFFD is named instead.
        char32_t cp = bad.empty() ? 0xFFFD : NextUtf8(bad, pos);
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        parse.problems.push_back(StringTableProblem{
            e.line, "entry " + std::to_string(e.number) + ": the character '" + bad + "' (" +
                        code + ") cannot be shown in the game's character set (CP932)"});
    }
    parse.entries = std::move(kept);
    // These faults were added after the parser's own, so they are sorted back into line order; a
    // stable sort keeps same-line faults in the order they were found.
    std::stable_sort(parse.problems.begin(), parse.problems.end(),
                     [](const StringTableProblem& a, const StringTableProblem& b) {
                         return a.line < b.line;
                     });
    return parse;
}

std::vector<std::string> StringTableTextErrors(std::string_view text) {
    std::vector<std::string> out;
    for (const StringTableProblem& p : CheckStringTableText(text).problems) {
        out.push_back(std::to_string(p.line) + ": " + p.message);
    }
    return out;
}

}  // namespace zar
