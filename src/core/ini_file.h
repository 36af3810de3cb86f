// A small INI reader/writer that keeps Japanese section and key names as they
// are, and keeps the order, comments and blank lines of a file it rewrites.
//
// Reading: the bytes are taken as UTF-8 when they are valid UTF-8 (leading
// byte order marks are skipped), otherwise as CP932 (files written on Windows),
// and converted to UTF-8 before parsing, so a CP932 second byte that happens to
// be '[', ']', '=' or '\' never confuses the parser. Line breaks may be "\n",
// "\r\n" or "\r".
//
// Lines:
// - "[section]": leading blanks allowed; the name runs to the last ']' on the
//   line, text after it is ignored. A '[' line without ']' is not a section.
// - "key=value": the key runs to the first '=', so keys never hold '=' while
//   values may. A line with an empty key is not an entry.
// - ";" or "#" as the first non-blank character: a comment.
// - Anything else (including entries before the first section, which belong to
//   no section and are never found) is kept as it is and otherwise ignored.
// Names are matched without regard to ASCII letter case; blanks (spaces, tabs)
// around names and values are dropped, and a value wrapped in matching double
// or single quotes loses them. When a key occurs twice in a section (or in two
// sections of the same name), the first one counts.
//
// Writing: always UTF-8 without a byte order mark, every line ended by "\n".
// Lines that were not changed are written back exactly as they were read (only
// the line break may change); a changed entry is written as "key=value", with
// the value in double quotes when it would otherwise not read back the same
// (blanks at its ends, or matching quotes around it).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zar {

class IniFile {
public:
    // Parses text (bytes as read from a file).
    static IniFile Parse(std::string_view bytes);
    // Reads a file; a missing file gives an empty IniFile. Returns nullopt only
    // when the file exists but cannot be read, or is no file to read (a pipe, a
    // device, larger than kSettingsFileLimit); `error` says why.
    static std::optional<IniFile> Load(const std::filesystem::path& path,
                                       std::string* error = nullptr);

    // The value of section/key, or nullopt when absent.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Sets a value, adding the section (at the end) and the key (at the end of
    // its section) when absent; an existing key keeps its place and spelling.
    // Blanks around the section and key are dropped. Refuses (returns false,
    // says why in `error` and changes nothing) what could not be read back as
    // written: a line break or NUL in any of the three texts, text that is not
    // valid UTF-8, an empty key, a key holding '=' or starting with ';', '#' or
    // '['.
    bool Set(std::string_view section, std::string_view key, std::string_view value,
             std::string* error = nullptr);
    // Removes a key (every copy of it); removing the last key keeps the (empty)
    // section.
    void Remove(std::string_view section, std::string_view key);
    // Keys of a section in file order, each once, spelled as first found.
    std::vector<std::string> Keys(std::string_view section) const;
    // Sections in file order, each once, spelled as first found.
    std::vector<std::string> Sections() const;

    // The file's text, UTF-8.
    std::string Serialize() const;
    // Writes the file crash-safely (temporary file and rename). The folder must
    // exist. On failure the old file is left as it was.
    bool Save(const std::filesystem::path& path, std::string* error = nullptr) const;

private:
    struct Line {
        enum class Kind { Section, Entry, Other } kind = Kind::Other;
        std::string name;   // section name or key
        std::string value;  // entry value
        std::string text;   // the line as read (without its line break)
        bool edited = false;
    };

    // Indices of the entry lines that belong to a section named `section`.
    std::vector<size_t> EntriesOf(std::string_view section) const;
    // Index of the first entry line of section/key.
    std::optional<size_t> FindEntry(std::string_view section, std::string_view key) const;

    std::vector<Line> lines_;
};

}  // namespace zar
