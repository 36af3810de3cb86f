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

// Replaces `path` with `bytes` so that a crash at any moment leaves either the
// old or the new file whole: writes a temporary file beside it, flushes it to
// disk, optionally keeps the old file as `path` + ".bak", renames the temporary
// file over `path` and flushes the folder. Returns false and says why in
// `error` when anything fails; the old file is then untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         KeepBackup backup, std::string* error = nullptr);

// Copies `path` to a new name beside it, `path` + "." + tag + "-N" with the first
// free N, and returns the new path; nullopt (and `error`) on failure.
std::optional<std::filesystem::path> CopyAside(const std::filesystem::path& path,
                                               const std::string& tag,
                                               std::string* error = nullptr);

}  // namespace zar
