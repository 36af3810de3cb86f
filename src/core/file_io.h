// Reading and writing whole files, crash-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zar {

// The largest file of each kind that the game reads. Each is far above any
// real file of its kind, so that no player's file is ever refused; what lies
// beyond is no such file (a copy run wild, a sparse giant, a device behind a
// link) and would only take the memory and the time reading it needs.
//
// A data file: a full ZAR1.DAT is some hundred kilobytes (51 characters and
// two catalogues of 501 records with short names), ZAR2.DAT some tens; the
// world's text files are of the same order.
inline constexpr std::uintmax_t kDataFileLimit = std::uintmax_t{16} << 20;
// Zar.ini and the settings files: a few dozen short lines, a few kilobytes.
inline constexpr std::uintmax_t kSettingsFileLimit = std::uintmax_t{512} << 10;
// A monster picture: a large photograph is a few megabytes.
inline constexpr std::uintmax_t kPictureFileLimit = std::uintmax_t{64} << 20;
// A piece of music read whole into memory: a MIDI file (the synthesizer plays
// from memory) or a module (the sound library reads those whole): some
// kilobytes, a large module a few megabytes. Music in a streamed format (WAV,
// AIFF, Ogg, FLAC, MP3) is read from its file as it plays and has no limit.
inline constexpr std::uintmax_t kMusicInMemoryLimit = std::uintmax_t{16} << 20;

// Why `path` is no file to read of at most `limit` bytes: it is a folder, a
// pipe, a device or a socket (links followed), or larger than `limit`. Empty
// when it may be read, or does not exist. Opens nothing.
std::string RefusalToRead(const std::filesystem::path& path, std::uintmax_t limit);

// Opens `path` for reading when it is a regular file of at most `limit` bytes;
// returns the descriptor (close-on-exec; the caller closes it), or -1 with
// `error` saying why (left empty for a file that does not exist). Opening never
// waits, even on a pipe, and what is checked is the file that was opened.
int OpenFileToRead(const std::filesystem::path& path, std::uintmax_t limit,
                   std::string* error = nullptr);

// Reads a whole regular file of at most `limit` bytes. nullopt when it does not
// exist, cannot be read or is refused (see OpenFileToRead; a file that grows
// past `limit` while it is read is refused too); `error` (when given) then
// says why, and is left empty for a file that does not exist.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::uintmax_t limit,
                                         std::string* error = nullptr);

// Reads a whole data file (or a backup of one): at most kDataFileLimit bytes.
inline std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                                std::string* error = nullptr) {
    return ReadWholeFile(path, kDataFileLimit, error);
}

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
