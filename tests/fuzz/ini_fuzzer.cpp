// Reads arbitrary bytes as a settings file in memory, writes it back, and sets
// one value. The input is the file's bytes; when it holds three NUL bytes or
// more, the pieces after the last three are a section, a key and a value to
// set, and the file is what comes before them.
//
// Besides the sanitizers' checks:
// - the written file reads back to the same sections, keys and values, and
//   writes to the same text again;
// - a value that Set takes is found at once and after writing and reading
//   again, every other value staying as it was; one it refuses changes nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/ini_file.h"

namespace {

using zar::IniFile;

[[noreturn]] void Fail(const std::string& what, std::string_view file, std::string_view written) {
    std::fprintf(stderr, "%s\n--- the file read ---\n%.*s\n--- written ---\n%.*s\n", what.c_str(),
                 static_cast<int>(file.size()), file.data(), static_cast<int>(written.size()),
                 written.data());
    std::abort();
}

// Every value a reader finds: (section, key) -> value, through Sections, Keys
// and Get as the game asks them.
using Values = std::map<std::pair<std::string, std::string>, std::string>;

Values AllValues(const IniFile& ini) {
    Values values;
    for (const std::string& section : ini.Sections()) {
        for (const std::string& key : ini.Keys(section)) {
            std::optional<std::string> value = ini.Get(section, key);
            if (!value) Fail("a listed key has no value: [" + section + "] " + key, "", "");
            values.emplace(std::pair{section, key}, *value);
        }
    }
    return values;
}

// Names as the reader matches them: blanks around them dropped, ASCII letters
// in either case.
bool SameName(std::string_view a, std::string_view b) {
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return s;
    };
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    a = trim(a), b = trim(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view file = input;
    std::optional<std::string_view> set[3];
    for (int i = 2; i >= 0; --i) {
        size_t nul = file.rfind('\0');
        if (nul == std::string_view::npos) break;
        set[i] = file.substr(nul + 1);
        file = file.substr(0, nul);
    }
    if (!set[0]) file = input;

    IniFile ini = IniFile::Parse(file);
    const Values read = AllValues(ini);
    const std::string written = ini.Serialize();
    IniFile again = IniFile::Parse(written);
    if (AllValues(again) != read) Fail("the written file reads back to other values", file, written);
    if (again.Serialize() != written) Fail("the written file writes to another text", file, written);
    if (ini.Sections() != again.Sections()) Fail("the sections come back in another order", file, written);

    if (!set[0]) return 0;
    const std::string_view section = *set[0], key = *set[1], value = *set[2];
    std::string error;
    if (!ini.Set(section, key, value, &error)) {
        if (error.empty()) Fail("Set refused without saying why", file, written);
        if (ini.Serialize() != written) Fail("a refused Set changed the file", file, written);
        return 0;
    }
    if (ini.Get(section, key) != value) Fail("a value set is not found", file, written);
    const std::string changed = ini.Serialize();
    IniFile reread = IniFile::Parse(changed);
    if (reread.Get(section, key) != value) {
        Fail("a value set reads back otherwise", file, changed);
    }
    // Every other value stays: only the key named like the one set, in a
    // section named like it, may change.
    Values before = read, after = AllValues(reread);
    for (Values* values : {&before, &after}) {
        std::erase_if(*values, [&](const auto& entry) {
            return SameName(entry.first.first, section) && SameName(entry.first.second, key);
        });
    }
    if (before != after) Fail("setting one value changed others", file, changed);
    return 0;
}
