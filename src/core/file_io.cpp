#include "core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace zar {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(const std::string& what, const fs::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Writes all bytes to an open descriptor.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Flushes a folder's entries so that a rename in it survives a crash.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Makes `backup` hold the current contents of `path`, replacing it in one
// step: a hard link (else a copy) is made whole under another name first.
bool KeepAs(const fs::path& path, const fs::path& backup, std::string* error) {
    fs::path staged = backup;
    staged += ".new";
    std::error_code ec;
    fs::remove(staged, ec);
    if (::link(path.c_str(), staged.c_str()) != 0) {
        fs::copy_file(path, staged, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            SetError(error, "cannot keep " + path.string() + " as " + backup.string() + ": " +
                                ec.message());
            fs::remove(staged, ec);
            return false;
        }
    }
    if (::rename(staged.c_str(), backup.c_str()) != 0) {
        SetError(error, ErrnoText("cannot rename to", backup));
        fs::remove(staged, ec);
        return false;
    }
    return true;
}

// Moves the backups one generation down (the oldest drops off) and keeps the
// current file as the newest. Each backup is replaced in one step by the one
// before it, oldest first, so that a crash at any moment leaves every backup
// whole. Only a regular file with something in it becomes a backup; an empty or
// odd one leaves the backups as they are.
bool RotateBackups(const fs::path& path, std::string* error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return true;
    std::error_code ec;
    for (int n = kBackupGenerations; n >= 2; --n) {
        const fs::path newer = BackupPath(path, n - 1);
        if (fs::exists(newer, ec) && !KeepAs(newer, BackupPath(path, n), error)) return false;
    }
    return KeepAs(path, BackupPath(path, 1), error);
}

// Creates a temporary file of a name of its own beside `path` ("NAME.tmp-XXXXXX").
int CreateTemporary(const fs::path& path, fs::path& temp) {
    std::string pattern = path.string() + kTemporaryMark + "XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        const int why = errno;
        temp = path.string() + kTemporaryMark + "XXXXXX";
        errno = why;
        return -1;
    }
    temp = pattern;
    ::fchmod(fd, 0644);
    return fd;
}

std::string SizeText(std::uintmax_t bytes) {
    constexpr std::uintmax_t kKiB = 1024;
    constexpr std::uintmax_t kMiB = kKiB * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string TooLarge(const fs::path& path, std::uintmax_t limit) {
    return path.string() + " is larger than " + SizeText(limit) + ", more than any such file holds";
}

// Why a file of this kind and size is not read; empty when it may be.
std::string Refusal(const fs::path& path, const struct stat& st, std::uintmax_t limit) {
    if (S_ISREG(st.st_mode)) {
        if (st.st_size >= 0 && static_cast<std::uintmax_t>(st.st_size) <= limit) return "";
        return TooLarge(path, limit);
    }
    const char* kind = "no regular file";
    if (S_ISDIR(st.st_mode)) kind = "a folder";
    if (S_ISFIFO(st.st_mode)) kind = "a pipe";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) kind = "a device";
    if (S_ISSOCK(st.st_mode)) kind = "a socket";
    return path.string() + " is " + kind + ", not a file";
}

bool IsMissing(int err) { return err == ENOENT || err == ENOTDIR; }

}  // namespace

std::string RefusalToRead(const fs::path& path, std::uintmax_t limit) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return "";
    return Refusal(path, st, limit);
}

int OpenFileToRead(const fs::path& path, std::uintmax_t limit, std::string* error) {
    if (error) error->clear();
    // Looked at before opening, so that a device is not even opened; the file
    // opened is looked at again, since the name may have changed hands since.
    std::string why = RefusalToRead(path, limit);
    if (!why.empty()) {
        SetError(error, why);
        return -1;
    }
    // Without O_NONBLOCK, opening a pipe waits for a writer, for ever.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (!IsMissing(errno)) SetError(error, ErrnoText("cannot open", path));
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        why = ErrnoText("cannot read", path);
    } else {
        why = Refusal(path, st, limit);
    }
    if (!why.empty()) {
        ::close(fd);
        SetError(error, why);
        return -1;
    }
    // A regular file never waits; reads block as usual from here on.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::optional<std::string> ReadWholeFile(const fs::path& path, std::uintmax_t limit,
                                         std::string* error) {
    const int fd = OpenFileToRead(path, limit, error);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    std::string why;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            why = ErrnoText("cannot read", path);
            break;
        }
        // A file that grows while it is read stops at the limit all the same.
        if (static_cast<std::uintmax_t>(n) > limit - bytes.size()) {
            why = TooLarge(path, limit);
            break;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!why.empty()) {
        SetError(error, why);
        return std::nullopt;
    }
    return bytes;
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, KeepBackup backup,
                         std::string* error) {
    fs::path temp;
    int fd = CreateTemporary(path, temp);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot create", temp));
        return false;
    }
    bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    std::string why = written ? "" : ErrnoText("cannot write", temp);
    if (::close(fd) != 0 && written) {
        written = false;
        why = ErrnoText("cannot close", temp);
    }
    if (!written) {
        ::unlink(temp.c_str());
        SetError(error, why);
        return false;
    }
    if (backup == KeepBackup::Yes && !RotateBackups(path, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        SetError(error, ErrnoText("cannot replace", path));
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

fs::path BackupPath(const fs::path& path, int generation) {
    fs::path backup = path;
    backup += ".bak";
    if (generation > 1) backup += "." + std::to_string(generation);
    return backup;
}

std::optional<fs::path> MoveAside(const fs::path& path, const std::string& tag,
                                  std::string* error) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        fs::path target = path;
        target += "." + tag + "-" + std::to_string(n);
        if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) continue;
        if (::rename(path.c_str(), target.c_str()) != 0) {
            SetError(error, ErrnoText("cannot move aside", path));
            return std::nullopt;
        }
        return target;
    }
    SetError(error, "no free name beside " + path.string());
    return std::nullopt;
}

std::optional<fs::path> CopyAside(const fs::path& path, const std::string& tag,
                                  std::string* error) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        fs::path target = path;
        target += "." + tag + "-" + std::to_string(n);
        if (fs::exists(target, ec)) continue;
        if (!fs::copy_file(path, target, fs::copy_options::none, ec)) {
            SetError(error, "cannot copy " + path.string() + " to " + target.string() + ": " +
                                ec.message());
            return std::nullopt;
        }
        return target;
    }
    SetError(error, "no free name beside " + path.string());
    return std::nullopt;
}

}  // namespace zar
