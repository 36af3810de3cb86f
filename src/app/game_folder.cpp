#include "app/game_folder.h"

#include <unistd.h>

#include <ctime>
#include <optional>
#include <system_error>
#include <vector>

#include "core/data_files.h"
#include "core/file_io.h"

namespace zar {

namespace fs = std::filesystem;

namespace {

// The files of a game folder that are written through temporary files.
const char* const kWrittenFiles[] = {"ZAR1.DAT", "ZAR2.DAT", "Zar.ini"};
const char* const kSettingsFileName = "Zar.ini";
// Where a game folder keeps the music that ships with the game.
const char* const kMusicFolderName = "music";

// The files of one game: those above and the backups of the player's file.
std::vector<std::string> GameFiles() {
    std::vector<std::string> names(std::begin(kWrittenFiles), std::end(kWrittenFiles));
    for (int generation = 1; generation <= kBackupGenerations; ++generation) {
        names.push_back(BackupPath(kPlayerFileName, generation).string());
    }
    return names;
}

std::string Timestamp() {
    std::time_t t = std::time(nullptr);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::localtime(&t));
    return buf;
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// Temporary files and half-made backups that a run killed while saving left
// behind. Only one copy of the game plays in a folder, so none is in use.
void RemoveLeftovers(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> leftovers;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        for (const char* file : kWrittenFiles) {
            const std::string base = file;
            const bool temporary =
                name == base + ".tmp" ||
                (StartsWith(name, base + kTemporaryMark) &&
                 name.size() == base.size() + std::string(kTemporaryMark).size() + 6);
            const bool halfBackup = StartsWith(name, base + ".bak") && name.size() > 4 &&
                                    name.compare(name.size() - 4, 4, ".new") == 0;
            if (temporary || halfBackup) leftovers.push_back(entry.path());
        }
    }
    // Pieces of music cut off while being copied into the folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / kMusicFolderName, ec)) {
        const std::string name = entry.path().filename().string();
        const std::size_t mark = name.rfind(kTemporaryMark);
        if (mark != std::string::npos && mark > 0 &&
            name.size() == mark + std::string(kTemporaryMark).size() + 6) {
            leftovers.push_back(entry.path());
        }
    }
    for (const fs::path& path : leftovers) {
        if (fs::is_regular_file(fs::symlink_status(path, ec))) fs::remove(path, ec);
    }
}

// Writes the world's copy of `name` into the folder through a temporary file, so
// that a file of that name there is always whole.
bool FillFromWorld(const fs::path& folder, const fs::path& world, const char* name,
                   std::string& error) {
    std::string why;
    std::optional<std::string> bytes = ReadWholeFile(world / name, &why);
    if (!bytes) {
        error = "cannot read the world's " + std::string(name) + ": " + why;
        return false;
    }
    if (!WriteFileAtomically(folder / name, *bytes, KeepBackup::No, &why)) {
        error = "cannot fill the game folder " + folder.string() + ": " + why;
        return false;
    }
    return true;
}

// The pieces of music of the world's "music" folder that the game folder's
// "music" folder does not hold, each written whole or not at all.
bool FillMusic(const fs::path& folder, const fs::path& world, std::string& error) {
    std::error_code ec;
    const fs::path from = world / kMusicFolderName;
    if (!fs::is_directory(from, ec)) return true;
    const fs::path to = folder / kMusicFolderName;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const fs::path name = entry.path().filename();
        if (fs::symlink_status(to / name, ec).type() != fs::file_type::not_found) continue;
        fs::create_directories(to, ec);
        std::string why;
        std::optional<std::string> bytes = ReadWholeFile(entry.path(), &why);
        if (!bytes) {
            error = "cannot read the world's music " + entry.path().string() + ": " + why;
            return false;
        }
        if (!WriteFileAtomically(to / name, *bytes, KeepBackup::No, &why)) {
            error = "cannot fill the game folder's music " + to.string() + ": " + why;
            return false;
        }
    }
    return true;
}

// A file of the folder that is missing, empty, or the start of the world's copy
// (a fill that was cut off): it is filled from the world. A whole file, or one
// of another world, is never touched.
bool IsUnfinishedCopy(const fs::path& file, const fs::path& worldCopy) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    if (status.type() == fs::file_type::not_found) return true;
    if (status.type() != fs::file_type::regular) return false;
    const uintmax_t size = fs::file_size(file, ec);
    if (ec) return false;
    if (size == 0) return true;
    if (size >= fs::file_size(worldCopy, ec) || ec) return false;
    std::optional<std::string> mine = ReadWholeFile(file);
    std::optional<std::string> theirs = ReadWholeFile(worldCopy);
    return mine && theirs && theirs->compare(0, mine->size(), *mine) == 0;
}

}  // namespace

fs::path ShippedWorldFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path beside = ec ? fs::path("world") : exe.parent_path() / "world";
    std::vector<fs::path> places{beside};
    // The build sets where an install puts the world: relative to the game's
    // own folder, and as the full path the install was made for.
#ifdef ZAR_WORLD_FROM_PROGRAM
    if (!ec) places.push_back((exe.parent_path() / ZAR_WORLD_FROM_PROGRAM).lexically_normal());
#endif
#ifdef ZAR_INSTALLED_WORLD
    places.push_back(ZAR_INSTALLED_WORLD);
#endif
    for (const fs::path& place : places) {
        if (fs::is_regular_file(place / kWorldFileName, ec)) return place;
    }
    return beside;
}

bool PrepareGameFolder(const fs::path& folder, const fs::path& world, bool newGame,
                       std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the game folder " + folder.string() + ": " + ec.message();
        return false;
    }
    if (newGame) {
        fs::path old = folder / ("old-" + Timestamp());
        for (int n = 2; fs::exists(old); ++n) old = folder / ("old-" + Timestamp() + "-" + std::to_string(n));
        bool made = false;
        for (const std::string& name : GameFiles()) {
            if (!fs::exists(folder / name)) continue;
            if (!made && !fs::create_directory(old, ec)) {
                error = "cannot keep the old game in " + old.string() + ": " + ec.message();
                return false;
            }
            made = true;
            fs::rename(folder / name, old / name, ec);
            if (ec) {
                error = "cannot keep " + name + " in " + old.string() + ": " + ec.message();
                return false;
            }
        }
    }
    RemoveLeftovers(folder);
    if (!fs::exists(world / kWorldFileName)) return true;  // no world shipped: an empty one

    // The world file first and the player's file last, each whole or not there:
    // a fill cut off at any moment is finished at the next start. The player's
    // file is filled only when it holds nothing and there is no backup of it to
    // go back to (the start offers that instead).
    const fs::path player = folder / kPlayerFileName;
    bool backedUp = false;
    for (int generation = 1; generation <= kBackupGenerations; ++generation) {
        backedUp = backedUp || fs::exists(BackupPath(player, generation), ec);
    }
    const bool fillPlayer = !backedUp && fs::exists(world / kPlayerFileName) &&
                            (!fs::exists(player, ec) || fs::file_size(player, ec) == 0);
    if (IsUnfinishedCopy(folder / kWorldFileName, world / kWorldFileName) &&
        !FillFromWorld(folder, world, kWorldFileName, error)) {
        return false;
    }
    // A folder without settings gets the world's, which name the music that
    // ships with the game, and the pieces themselves (in its "music" folder,
    // those it does not hold yet). The pieces come first, so that Zar.ini
    // never names a piece that is not there yet; a settings file that is
    // there is the player's and is never touched.
    // A folder whose player's file cannot be read (a pipe, a device, a giant)
    // is refused by the game and left exactly as it is.
    const fs::file_status playerStatus = fs::symlink_status(player, ec);
    const bool playable = playerStatus.type() == fs::file_type::not_found ||
                          (playerStatus.type() == fs::file_type::regular &&
                           fs::file_size(player, ec) <= kDataFileLimit && !ec);
    if (playable && fs::exists(world / kSettingsFileName) &&
        fs::symlink_status(folder / kSettingsFileName, ec).type() == fs::file_type::not_found) {
        if (!FillMusic(folder, world, error) ||
            !FillFromWorld(folder, world, kSettingsFileName, error)) {
            return false;
        }
    }
    if (fillPlayer && !FillFromWorld(folder, world, kPlayerFileName, error)) return false;
    return true;
}

}  // namespace zar
