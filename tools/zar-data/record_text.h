// The record tables as text: blocks "[N]" of "Field = value" lines, one line per
// field in stored order, walked with the records' Fields() visitors so that the
// field list lives only with the records.
//
// Array fields: rank 1 as one line `Name = v0 v1 ...` in index order. Rank 2 and
// 3 as one line per value i of the first index, `Name[i] = ...`, listing the
// remaining indices with the last index varying fastest (for KnownSpells[school]:
// level 0 slots 0..3, level 1 slots 0..3, ...; for SpellPoints[school]: levels
// 0..7).
#pragma once

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "text_syntax.h"

namespace zar::worldtext {

// ---------------------------------------------------------------------------
// Writing.

// Appends the "Field = value" lines of one record to `out`, the '=' signs
// aligned after `nameWidth` characters.
class FieldWriter {
public:
    FieldWriter(std::string& out, size_t nameWidth) : out_(out), width_(nameWidth) {}

    void Int(const char* name, int16_t x) { Line(name, std::to_string(x)); }
    void Long(const char* name, int32_t x) { Line(name, std::to_string(x)); }
    void Str(const char* name, const std::string& s) { Line(name, QuoteString(s)); }
    void Ints(const char* name, const int16_t* data, ArrayShape shape);

private:
    void Line(const std::string& name, const std::string& value);

    std::string& out_;
    size_t width_;
};

// Widest key of a record type (array lines counted with their "[i]").
class KeyWidth {
public:
    void Int(const char* name, int16_t) { Take(name, 0); }
    void Long(const char* name, int32_t) { Take(name, 0); }
    void Str(const char* name, const std::string&) { Take(name, 0); }
    void Ints(const char* name, const int16_t*, ArrayShape shape) {
        Take(name, shape.rank > 1 ? 2 + std::to_string(shape.dims[0] - 1).size() : 0);
    }
    size_t width() const { return width_; }

private:
    void Take(const char* name, size_t extra) {
        width_ = std::max(width_, std::string_view(name).size() + extra);
    }
    size_t width_ = 0;
};

// The text of a record table: `header` (comment lines, each ending in '\n'),
// then a block for every record that is not entirely zero/empty.
template <class Record, size_t N>
std::string WriteRecordTable(const std::array<Record, N>& table, std::string_view header) {
    KeyWidth widest;
    Fields(table[0], widest);
    std::string out(header);
    for (size_t i = 0; i < N; ++i) {
        if (table[i] == Record{}) continue;
        out += "\n[" + std::to_string(i) + "]\n";
        FieldWriter writer(out, widest.width());
        Fields(table[i], writer);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Parsing.

// One "Key = value" line of a block.
struct FieldLine {
    std::string key;  // blanks removed
    std::string_view value;
    int line;
    bool used = false;
};

// One "[N]" block of a table file.
struct RecordBlock {
    int index;
    int line;
    std::vector<FieldLine> fields;
};

// Splits a table file into blocks. Reports malformed lines, blocks outside
// 0..count-1, duplicate blocks and duplicate fields.
std::vector<RecordBlock> SplitBlocks(const TextFile& file, int count, Diagnostics& diag);

// Fills one record from the lines of its block; fields without a line stay
// zero or empty. Reports values that do not fit their field.
class FieldParser {
public:
    FieldParser(const TextFile& file, RecordBlock& block, Diagnostics& diag)
        : file_(file), block_(block), diag_(diag) {}

    void Int(const char* name, int16_t& x);
    void Long(const char* name, int32_t& x);
    void Str(const char* name, std::string& s);
    void Ints(const char* name, int16_t* data, ArrayShape shape);

    // Reports the lines that named no field of the record.
    void ReportUnknown();

private:
    FieldLine* Find(const std::string& key);
    bool Numbers(const FieldLine& f, int64_t lo, int64_t hi, size_t count,
                 std::vector<int64_t>& out);

    const TextFile& file_;
    RecordBlock& block_;
    Diagnostics& diag_;
};

// Parses a whole record table; records without a block are zero/empty.
template <class Record, size_t N>
void ParseRecordTable(const TextFile& file, std::array<Record, N>& table, Diagnostics& diag) {
    table.fill(Record{});
    for (RecordBlock& block : SplitBlocks(file, static_cast<int>(N), diag)) {
        Record record{};
        FieldParser parser(file, block, diag);
        Fields(record, parser);
        parser.ReportUnknown();
        table[static_cast<size_t>(block.index)] = std::move(record);
    }
}

}  // namespace zar::worldtext
