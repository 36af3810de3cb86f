/*
 * Turns record fields into aligned "Name = value" lines and reads them back. FieldWriter appends
 * one line per scalar, and one line per value of the first index for arrays of rank 2 and 3,
 * placing numbers through FlatIndex. SplitBlocks cuts a file into "[N]" blocks of keyed lines and
 * reports bad headers and duplicates. FieldParser then looks up each field's line by key and marks
 * it used, so ReportUnknown must run after every field of the record has been visited. A record is
 * written only from lines that pass the count and range checks.
 */
#include "record_text.h"

#include <cstdio>
#include <unordered_map>

#include "core/cp932.h"

namespace zar::worldtext {

namespace {

// Element counts of the indices after the first (1 for indices the array lacks).
int Dim(ArrayShape shape, int k) { return shape.rank > k ? shape.dims[k] : 1; }

// Stored position of the k-th number on the line of first index i0, the
// remaining indices counted with the last one varying fastest.
int FlatIndex(ArrayShape shape, int i0, int k) {
    // Storage has the first index varying fastest, and k runs the last index fastest. For dims
    // {4,3,2}, i0=1 and k=3: i1=1, i2=1, giving 1 + 4*(1+3*1) = 17.
    int d1 = Dim(shape, 1), d2 = Dim(shape, 2);
    int i1 = k / d2, i2 = k % d2;
    return i0 + shape.dims[0] * (i1 + d1 * i2);
}

// Names only the first code point of `utf8`, for the message about a character CP932 cannot hold.
std::string CodePointName(const std::string& utf8) {
    size_t pos = 0;
    char32_t cp = NextUtf8(utf8, pos);
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

}  // namespace

// ---------------------------------------------------------------------------

void FieldWriter::Line(const std::string& name, const std::string& value) {
    out_ += name;
    // Pads to the widest key so the '=' signs line up; a name already at or past the width gets no
    // padding.
    if (name.size() < width_) out_.append(width_ - name.size(), ' ');
    out_ += " = ";
    out_ += value;
    out_ += '\n';
}

void FieldWriter::Ints(const char* name, const int16_t* data, ArrayShape shape) {
    if (shape.rank <= 1) {
        std::string values;
        for (int i = 0; i < shape.size(); ++i) {
            if (i > 0) values += ' ';
            values += std::to_string(data[i]);
        }
        Line(name, values);
        return;
    }
    // Count of numbers on each line, the product of the remaining dimensions: {8,7,4} gives 28.
    int perLine = shape.size() / shape.dims[0];
    int group = Dim(shape, 2);
    for (int i0 = 0; i0 < shape.dims[0]; ++i0) {
        std::string values;
        for (int k = 0; k < perLine; ++k) {
            // For rank 3, a double blank separates runs of the last index, for example "1 2 3 4  5
            // 6 7 8" with group 4; rank 2 has group 1 and uses single blanks only.
            if (k > 0) values += (group > 1 && k % group == 0) ? "  " : " ";
            values += std::to_string(data[FlatIndex(shape, i0, k)]);
        }
        Line(std::string(name) + "[" + std::to_string(i0) + "]", values);
    }
}

// ---------------------------------------------------------------------------

std::vector<RecordBlock> SplitBlocks(const TextFile& file, int count, Diagnostics& diag) {
    std::vector<RecordBlock> blocks;
    // First header line of each record index, 0 meaning not yet seen; line numbers start at 1, so
    // 0 never collides with a real line.
    std::vector<int> blockLine(static_cast<size_t>(count), 0);
    std::unordered_map<std::string, int> fieldLine;  // of each key in the current block
    bool inBadBlock = false;  // the fields of a rejected block are skipped
    for (size_t i = 0; i < file.lines.size(); ++i) {
        int lineNo = static_cast<int>(i + 1);
        if (IsBlankOrComment(file.lines[i])) continue;
        std::string_view t = Trim(file.lines[i]);
        if (t[0] == '[') {
            // Set before the checks, so a header that fails any of them makes the following fields
            // be skipped until the next good header.
            inBadBlock = true;
            if (t.back() != ']') {
                diag.Error(file.name, lineNo, "malformed block header (write [N])");
                continue;
            }
            std::string_view inner = Trim(t.substr(1, t.size() - 2));
            int64_t index = 0;
            std::string why;
            if (!ParseNumber(inner, 0, count - 1, index, why)) {
                diag.Error(file.name, lineNo, "record index: " + why);
                continue;
            }
            int& first = blockLine[static_cast<size_t>(index)];
            if (first != 0) {
                diag.Error(file.name, lineNo,
                           "duplicate block [" + std::to_string(index) + "] (first at line " +
                               std::to_string(first) + ")");
                continue;
            }
            first = lineNo;
            blocks.push_back({static_cast<int>(index), lineNo, {}});
            // Duplicate-field detection is per block, so the same key may appear once in every
            // block.
            fieldLine.clear();
            inBadBlock = false;
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string_view::npos) {
            diag.Error(file.name, lineNo, "expected 'Field = value' or a block header [N]");
            continue;
        }
        std::string key;
        // Blanks are dropped from the key, so "Hit Bonus" and "HitBonus" name the same field.
        for (char c : t.substr(0, eq)) {
            if (c != ' ' && c != '\t') key += c;
        }
        if (key.empty()) {
            diag.Error(file.name, lineNo, "missing field name before '='");
            continue;
        }
        // Malformed lines are still reported inside a rejected block; only well-formed fields are
        // dropped silently.
        if (inBadBlock) continue;
        if (blocks.empty()) {
            diag.Error(file.name, lineNo, "field line before the first block header [N]");
            continue;
        }
        // On a duplicate the first line is kept and the later one is reported with the first
        // line's number.
        auto [seen, fresh] = fieldLine.emplace(key, lineNo);
        if (!fresh) {
            diag.Error(file.name, lineNo,
                       "duplicate field " + key + " (first at line " +
                           std::to_string(seen->second) + ")");
            continue;
        }
        // The value is a view into the file's line text, so the TextFile must outlive the blocks.
        blocks.back().fields.push_back({key, Trim(t.substr(eq + 1)), lineNo});
    }
    return blocks;
}

// Keys are unique within a block, so the first match is the only one. Marking it used means a line
// found here is never reported as unknown, even if its value is later rejected.
FieldLine* FieldParser::Find(const std::string& key) {
    for (FieldLine& f : block_.fields) {
        if (f.key == key) {
            f.used = true;
            return &f;
        }
    }
    return nullptr;
}

bool FieldParser::Numbers(const FieldLine& f, int64_t lo, int64_t hi, size_t count,
                          std::vector<int64_t>& out) {
    // The type word is used only in messages; any upper bound above 32767 is called Long.
    const char* type = hi > 32767 ? "Long" : "Integer";
    if (!f.value.empty() && f.value[0] == '"') {
        diag_.Error(file_.name, f.line, f.key + ": expected a number, not a string");
        return false;
    }
    std::vector<std::string_view> tokens = SplitBlanks(f.value);
    // The token count must match exactly. Too few or too many rejects the whole line.
    if (tokens.size() != count) {
        std::string expected = count == 1 ? "one number" : std::to_string(count) + " numbers";
        diag_.Error(file_.name, f.line,
                    f.key + ": expected " + expected + ", found " + std::to_string(tokens.size()));
        return false;
    }
    // Cleared only after the count check. On a range error `out` is left partly filled, so callers
    // read it only after a true return.
    out.clear();
    for (std::string_view token : tokens) {
        int64_t v = 0;
        std::string why;
        if (!ParseNumber(token, lo, hi, v, why)) {
            diag_.Error(file_.name, f.line, f.key + " (" + type + "): " + why);
            return false;
        }
        out.push_back(v);
    }
    return true;
}

void FieldParser::Int(const char* name, int16_t& x) {
    std::vector<int64_t> v;
    // On a missing or rejected line `x` keeps its previous value, which ParseRecordTable starts at
    // zero.
    if (FieldLine* f = Find(name); f && Numbers(*f, -32768, 32767, 1, v)) {
        x = static_cast<int16_t>(v[0]);
    }
}

void FieldParser::Long(const char* name, int32_t& x) {
    std::vector<int64_t> v;
    if (FieldLine* f = Find(name); f && Numbers(*f, INT32_MIN, INT32_MAX, 1, v)) {
        x = static_cast<int32_t>(v[0]);
    }
}

void FieldParser::Str(const char* name, std::string& s) {
    FieldLine* f = Find(name);
    if (!f) return;
    std::string value, why;
    std::string_view rest;
    if (!UnquoteString(f->value, value, rest, why)) {
        diag_.Error(file_.name, f->line, f->key + ": " + why);
        return;
    }
    if (!Trim(rest).empty()) {
        diag_.Error(file_.name, f->line, f->key + ": text after the closing quote");
        return;
    }
    std::string bytes, bad;
    if (!Utf8ToCp932(value, bytes, &bad)) {
        diag_.Error(file_.name, f->line,
                    f->key + ": the character \"" + bad + "\" (" + CodePointName(bad) +
                        ") cannot be written in CP932");
        return;
    }
    // The limit is on the encoded CP932 length, not the UTF-8 length. `s` still receives the UTF-8
    // text.
    if (bytes.size() > 0xFFFF) {
        diag_.Error(file_.name, f->line,
                    f->key + ": the string takes " + std::to_string(bytes.size()) +
                        " bytes in CP932, at most 65535 fit");
        return;
    }
    s = std::move(value);
}

void FieldParser::Ints(const char* name, int16_t* data, ArrayShape shape) {
    std::vector<int64_t> v;
    if (shape.rank <= 1) {
        if (FieldLine* f = Find(name); f && Numbers(*f, -32768, 32767, shape.size(), v)) {
            for (int i = 0; i < shape.size(); ++i) data[i] = static_cast<int16_t>(v[i]);
        }
        return;
    }
    // Each first-index line is looked up and checked on its own. A missing or bad line leaves only
    // that slice of `data` untouched.
    size_t perLine = static_cast<size_t>(shape.size() / shape.dims[0]);
    for (int i0 = 0; i0 < shape.dims[0]; ++i0) {
        FieldLine* f = Find(std::string(name) + "[" + std::to_string(i0) + "]");
        if (!f || !Numbers(*f, -32768, 32767, perLine, v)) continue;
        for (size_t k = 0; k < perLine; ++k) {
            data[FlatIndex(shape, i0, static_cast<int>(k))] = static_cast<int16_t>(v[k]);
        }
    }
}

void FieldParser::ReportUnknown() {
    for (const FieldLine& f : block_.fields) {
        if (!f.used) diag_.Error(file_.name, f.line, "unknown field " + f.key);
    }
}

}  // namespace zar::worldtext
