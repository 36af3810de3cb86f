/*
 * Converts the encounter grid to and from a line-per-row text form. WriteEncounters emits a fixed
 * comment header, then one line for each row holding any nonzero cell. ParseEncounters starts from
 * an all-zero grid and fills only the rows it finds, so writing and then parsing a grid gives the
 * same grid back.
 */
#include "encounter_text.h"

#include <array>
#include <cstdio>

namespace zar::worldtext {

std::string WriteEncounters(const EncounterGrid& grid) {
    std::string out =
        "# Encounter table: rows 0..350 of seven Integers each.\n"
        "# Written by zar-data dump, read by zar-data build (docs/world-text-format.md).\n"
        "#\n"
        "# One line per row that is not all zero; rows left out are zero.\n"
        "# Columns: c0 (not read by the game), c1 = the row that holds the monsters,\n"
        "# c2 = the floor where the row is met at random, or the key of a fixed\n"
        "# encounter, c3..c6 = monster catalogue numbers of groups 1..4 (0 = none).\n"
        "#\n"
        "# row:     c0     c1     c2     c3     c4     c5     c6\n";
    for (int row = 0; row < kEncounterRows; ++row) {
        bool any = false;
        // A row is written only when at least one of its columns is nonzero; a row of seven zeros
        // produces no line at all.
        for (int col = 0; col < kEncounterCols; ++col) any = any || grid.at(row, col) != 0;
        if (!any) continue;
        char buf[16];
        // The row is right-aligned in five characters. Each value takes seven (a space plus %6d),
        // which fits the widest Integer, -32768, and lines up under the header.
        std::snprintf(buf, sizeof buf, "%5d:", row);
        out += buf;
        for (int col = 0; col < kEncounterCols; ++col) {
            std::snprintf(buf, sizeof buf, " %6d", grid.at(row, col));
            out += buf;
        }
        out += '\n';
    }
    return out;
}

void ParseEncounters(const TextFile& file, EncounterGrid& grid, Diagnostics& diag) {
    // Reset first, so every row that has no line reads as zero, matching what WriteEncounters
    // leaves out.
    grid = {};
    // Holds the line number where each row was first given; 0 means not seen yet, which works
    // because line numbers start at 1.
    std::array<int, kEncounterRows> seen{};
    for (size_t i = 0; i < file.lines.size(); ++i) {
        int lineNo = static_cast<int>(i + 1);
        if (IsBlankOrComment(file.lines[i])) continue;
        std::string_view t = Trim(file.lines[i]);
        size_t colon = t.find(':');
        if (colon == std::string_view::npos) {
            diag.Error(file.name, lineNo, "expected 'row: c0 c1 c2 c3 c4 c5 c6'");
            continue;
        }
        int64_t row = 0;
        std::string why;
        if (!ParseNumber(Trim(t.substr(0, colon)), 0, kEncounterRows - 1, row, why)) {
            diag.Error(file.name, lineNo, "row: " + why);
            continue;
        }
        std::vector<std::string_view> tokens = SplitBlanks(t.substr(colon + 1));
        if (tokens.size() != kEncounterCols) {
            diag.Error(file.name, lineNo,
                       "expected 7 numbers after the row, found " + std::to_string(tokens.size()));
            continue;
        }
        int& first = seen[static_cast<size_t>(row)];
        if (first != 0) {
            diag.Error(file.name, lineNo,
                       "duplicate row " + std::to_string(row) + " (first at line " +
                           std::to_string(first) + ")");
            continue;
        }
        first = lineNo;
        for (int col = 0; col < kEncounterCols; ++col) {
            int64_t v = 0;
            if (!ParseNumber(tokens[static_cast<size_t>(col)], -32768, 32767, v, why)) {
                diag.Error(file.name, lineNo, "c" + std::to_string(col) + " (Integer): " + why);
                // Stops at the first bad column; the earlier columns of that row keep the values
                // already stored.
                break;
            }
            grid(static_cast<int>(row), col) = static_cast<int16_t>(v);
        }
    }
}

}  // namespace zar::worldtext
