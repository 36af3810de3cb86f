// Reading and writing whole files, crash-safe.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zar {

// Reads a whole file. nullopt when it does not exist or cannot be read; `error`
// (when given) then says why, and is left empty for a file that does not exist.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::string* error = nullptr);

enum class KeepBackup { No, Yes };

// How many earlier versions of a file KeepBackup::Yes keeps.
constexpr int kBackupGenerations = 3;

// The name of a file's backup of `generation` 1 (the newest) ..
// kBackupGenerations: `path` + ".bak", then ".bak.2", ".bak.3".
std::filesystem::path BackupPath(const std::filesystem::path& path, int generation);

// What a temporary file's name adds to the name of the file it will replace,
// before six characters of its own ("ZAR1.DAT.tmp-Ab3xYz").
constexpr const char* kTemporaryMark = ".tmp-";

// Replaces `path` with `bytes` so that a crash at any moment leaves either the
// old or the new file whole: writes a temporary file of a name of its own beside
// it, flushes it to disk, with KeepBackup::Yes moves the backups a generation
// down and keeps the old file (when it is a regular file with something in it)
// as the newest backup, renames the temporary file over `path` and flushes the
// folder. Returns false and says why in `error` when anything fails; the old
// file is then untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         KeepBackup backup, std::string* error = nullptr);

// Renames `path` to a new name beside it, `path` + "." + tag + "-N" with the first
// free N, and returns the new path; nullopt (and `error`) on failure. Whatever
// the file is (a huge one, a folder, a pipe), nothing of it is read.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                               const std::string& tag,
                                               std::string* error = nullptr);

// Copies `path` to a new name beside it, `path` + "." + tag + "-N" with the first
// free N, and returns the new path; nullopt (and `error`) on failure.
std::optional<std::filesystem::path> CopyAside(const std::filesystem::path& path,
                                               const std::string& tag,
                                               std::string* error = nullptr);

}  // namespace zar
