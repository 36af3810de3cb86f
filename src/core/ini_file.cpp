#include "core/ini_file.h"

#include "core/cp932.h"
#include "core/file_io.h"

namespace zar {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when two names are equal ignoring ASCII letter case.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// True when the text starts and ends with the same quote character.
bool IsQuoted(std::string_view s) {
    return s.size() >= 2 && IsQuote(s.front()) && s.front() == s.back();
}

// A value as read: blanks dropped, then one pair of matching quotes.
std::string ReadValue(std::string_view raw) {
    std::string_view v = Trim(raw);
    if (IsQuoted(v)) v = v.substr(1, v.size() - 2);
    return std::string(v);
}

// A value as written, so that ReadValue gives it back unchanged.
std::string WriteValue(std::string_view value) {
    bool needsQuotes = !value.empty() &&
                       (IsBlank(value.front()) || IsBlank(value.back()) || IsQuoted(value));
    if (!needsQuotes) return std::string(value);
    return "\"" + std::string(value) + "\"";
}

// The file's text as UTF-8: UTF-8 stays (without its byte order marks: an
// editor may put a second before the first, and a mark left at the start of
// the first line would hide its section until a save dropped it), anything
// else is taken as CP932.
std::string ToUtf8(std::string_view bytes) {
    if (!IsValidUtf8(bytes)) return Cp932ToUtf8(bytes);
    while (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    return std::string(bytes);
}

// Splits text at "\n", "\r\n" and "\r". A final line break ends the last line
// and starts no new one.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

bool HasLineBreakOrNul(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Says why a text cannot be written, or nothing when it can.
std::optional<std::string> ProblemWithText(std::string_view what, std::string_view text) {
    if (HasLineBreakOrNul(text)) {
        return std::string(what) + " contains a line break or NUL character";
    }
    if (!IsValidUtf8(text)) return std::string(what) + " is not valid UTF-8";
    return std::nullopt;
}

std::optional<std::string> ProblemWithKey(std::string_view key) {
    if (auto problem = ProblemWithText("key", key)) return problem;
    if (key.empty()) return "key is empty";
    if (key.find('=') != std::string_view::npos) return "key contains '='";
    if (key.front() == ';' || key.front() == '#' || key.front() == '[') {
        return "key starts with ';', '#' or '['";
    }
    return std::nullopt;
}

}  // namespace

IniFile IniFile::Parse(std::string_view bytes) {
    IniFile ini;
    for (std::string& text : SplitLines(ToUtf8(bytes))) {
        Line line;
        std::string_view t = Trim(text);
        if (t.starts_with('[') && t.find(']') != std::string_view::npos) {
            line.kind = Line::Kind::Section;
            line.name = std::string(Trim(t.substr(1, t.rfind(']') - 1)));
        } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
            size_t eq = t.find('=');
            if (eq != std::string_view::npos && !Trim(t.substr(0, eq)).empty()) {
                line.kind = Line::Kind::Entry;
                line.name = std::string(Trim(t.substr(0, eq)));
                line.value = ReadValue(t.substr(eq + 1));
            }
        }
        line.text = std::move(text);
        ini.lines_.push_back(std::move(line));
    }
    return ini;
}

std::optional<IniFile> IniFile::Load(const std::filesystem::path& path, std::string* error) {
    std::string why;
    std::optional<std::string> bytes = ReadWholeFile(path, kSettingsFileLimit, &why);
    if (!bytes) {
        if (why.empty()) return IniFile();  // no file yet
        if (error) *error = why;
        return std::nullopt;
    }
    return Parse(*bytes);
}

std::vector<size_t> IniFile::EntriesOf(std::string_view section) const {
    std::vector<size_t> found;
    bool inside = false;  // entries before the first section belong to none
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Line::Kind::Section) {
            inside = SameName(line.name, section);
        } else if (inside && line.kind == Line::Kind::Entry) {
            found.push_back(i);
        }
    }
    return found;
}

std::optional<size_t> IniFile::FindEntry(std::string_view section, std::string_view key) const {
    for (size_t i : EntriesOf(Trim(section))) {
        if (SameName(lines_[i].name, Trim(key))) return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
    std::optional<size_t> i = FindEntry(section, key);
    if (!i) return std::nullopt;
    return lines_[*i].value;
}

bool IniFile::Set(std::string_view section, std::string_view key, std::string_view value,
                  std::string* error) {
    section = Trim(section);
    key = Trim(key);
    std::optional<std::string> problem = ProblemWithText("section", section);
    if (!problem) problem = ProblemWithKey(key);
    if (!problem) problem = ProblemWithText("value", value);
    if (problem) {
        if (error) *error = *problem;
        return false;
    }

    if (std::optional<size_t> i = FindEntry(section, key)) {
        lines_[*i].value = std::string(value);
        lines_[*i].edited = true;
        return true;
    }

    Line entry;
    entry.kind = Line::Kind::Entry;
    entry.name = std::string(key);
    entry.value = std::string(value);
    entry.edited = true;

    // The end of the first section of that name: after its last entry, so that
    // comments and blank lines before the next section stay where they are.
    std::optional<size_t> insertAfter;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == Line::Kind::Section) {
            if (insertAfter) break;
            if (SameName(line.name, section)) insertAfter = i;
        } else if (insertAfter && line.kind == Line::Kind::Entry) {
            insertAfter = i;
        }
    }
    if (insertAfter) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insertAfter + 1), entry);
        return true;
    }

    const bool endsBlank = lines_.empty() || (lines_.back().kind == Line::Kind::Other &&
                                              Trim(lines_.back().text).empty());
    if (!endsBlank) lines_.push_back(Line{});  // a blank line before the new section
    Line header;
    header.kind = Line::Kind::Section;
    header.name = std::string(section);
    header.edited = true;
    lines_.push_back(std::move(header));
    lines_.push_back(std::move(entry));
    return true;
}

void IniFile::Remove(std::string_view section, std::string_view key) {
    std::vector<size_t> entries = EntriesOf(Trim(section));
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (SameName(lines_[*it].name, Trim(key))) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*it));
        }
    }
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    for (size_t i : EntriesOf(Trim(section))) {
        bool seen = false;
        for (const std::string& k : keys) seen = seen || SameName(k, lines_[i].name);
        if (!seen) keys.push_back(lines_[i].name);
    }
    return keys;
}

std::vector<std::string> IniFile::Sections() const {
    std::vector<std::string> sections;
    for (const Line& line : lines_) {
        if (line.kind != Line::Kind::Section) continue;
        bool seen = false;
        for (const std::string& s : sections) seen = seen || SameName(s, line.name);
        if (!seen) sections.push_back(line.name);
    }
    return sections;
}

std::string IniFile::Serialize() const {
    std::string out;
    for (const Line& line : lines_) {
        if (!line.edited) {
            out += line.text;
        } else if (line.kind == Line::Kind::Section) {
            out += "[" + line.name + "]";
        } else {
            out += line.name + "=" + WriteValue(line.value);
        }
        out += '\n';
    }
    return out;
}

bool IniFile::Save(const std::filesystem::path& path, std::string* error) const {
    return WriteFileAtomically(path, Serialize(), KeepBackup::No, error);
}

}  // namespace zar
