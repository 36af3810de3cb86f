#include "core/settings_store.h"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/cp932.h"
#include "core/ini_file.h"
#include "core/user_folders.h"

namespace zar {

namespace fs = std::filesystem;

namespace {

// Longest file name stem in bytes; with ".ini" and the writer's ".tmp" it stays
// well inside the usual 255-byte limit of a file name.
constexpr size_t kMaxStemBytes = 200;

bool IsUnsafeInFileName(char32_t cp) {
    return cp < 0x20 || cp == 0x7F || cp == 0xFFFD ||
           std::u32string_view(U"/\\:*?\"<>|").find(cp) != std::u32string_view::npos;
}

// The owner as a file name stem: unsafe characters (and bytes that are not
// UTF-8) become '_', a leading '.' too, so that "." and ".." cannot occur.
std::string SafeStem(std::string_view owner) {
    std::string stem;
    size_t pos = 0;
    while (pos < owner.size()) {
        char32_t cp = NextUtf8(owner, pos);
        std::string piece;
        if (IsUnsafeInFileName(cp) || (stem.empty() && cp == '.')) {
            piece = "_";
        } else {
            AppendUtf8(piece, cp);
        }
        if (stem.size() + piece.size() > kMaxStemBytes) break;
        stem += piece;
    }
    return stem.empty() ? "_" : stem;
}

}  // namespace

SettingsStore::SettingsStore(fs::path folder) : folder_(std::move(folder)) {}

fs::path SettingsStore::DefaultFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config") / "zar";
}

fs::path SettingsStore::FileFor(const std::string& owner) const {
    return folder_ / (SafeStem(owner) + ".ini");
}

std::string SettingsStore::Get(const std::string& owner, const std::string& section,
                               const std::string& key, const std::string& fallback) const {
    std::optional<IniFile> ini = IniFile::Load(FileFor(owner));
    if (!ini) return fallback;
    return ini->Get(section, key).value_or(fallback);
}

std::string SettingsStore::ReadProblem(const std::string& owner) const {
    std::string why;
    if (IniFile::Load(FileFor(owner), &why)) return "";
    return why;
}

bool SettingsStore::Save(const std::string& owner, const std::string& section,
                         const std::string& key, const std::string& value, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    const fs::path file = FileFor(owner);

    // Read the owner's other settings first: rewriting a file that could not
    // be read would lose them.
    std::string why;
    std::optional<IniFile> ini = IniFile::Load(file, &why);
    if (!ini) return fail("cannot save settings: " + why);
    if (!ini->Set(section, key, value, &why)) {
        return fail("cannot save setting " + section + "/" + key + ": " + why);
    }

    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return fail("cannot create folder " + folder_.string() + ": " + ec.message());
    if (!ini->Save(file, &why)) return fail("cannot save settings: " + why);
    return true;
}

}  // namespace zar
