#include "core/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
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

// An exclusive flock on the settings folder for as long as it lives (none when
// the folder cannot be opened or locked: saving goes on as it would alone).
class FolderTurn {
public:
    explicit FolderTurn(const fs::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderTurn() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderTurn(const FolderTurn&) = delete;
    FolderTurn& operator=(const FolderTurn&) = delete;

private:
    int fd_;
};

enum class Written { Yes, FileUnreadable, No };

// Stores one value in `file`, keeping the rest of it; on failure says why and
// leaves the file as it was.
Written WriteSetting(const fs::path& folder, const fs::path& file, const std::string& section,
                     const std::string& key, const std::string& value, std::string& why) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        why = "cannot create folder " + folder.string() + ": " + ec.message();
        return Written::No;
    }
    // Reading, changing and writing the file is one turn: a copy of the game
    // saving meanwhile waits, instead of writing a file that lacks this value.
    FolderTurn turn(folder);

    // Read the other settings first: rewriting a file that could not be read
    // would lose them.
    std::string reason;
    std::optional<IniFile> ini = IniFile::Load(file, &reason);
    if (!ini) {
        why = "cannot save settings: " + reason;
        return Written::FileUnreadable;
    }
    // A value the file already holds is not written again: a window shown
    // and hidden where it was leaves the disk alone.
    if (ini->Get(section, key) == value) return Written::Yes;
    if (!ini->Set(section, key, value, &reason)) {
        why = "cannot save setting " + section + "/" + key + ": " + reason;
        return Written::No;
    }
    if (!ini->Save(file, &reason)) {
        why = "cannot save settings: " + reason;
        return Written::No;
    }
    return Written::Yes;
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
    std::string why;
    const Written written = WriteSetting(folder_, FileFor(owner), section, key, value, why);
    if (written == Written::Yes) return true;
    // Told after the turn is over: the player's answer may take a while, and
    // whatever saves meanwhile must not wait for this copy's own turn. A file
    // that cannot be read is ReadProblem's to tell, at the start.
    if (!failed_ && written == Written::No) {
        failed_ = true;
        if (onFirstFailure_) onFirstFailure_(why);
    }
    if (error) *error = std::move(why);
    return false;
}

}  // namespace zar
