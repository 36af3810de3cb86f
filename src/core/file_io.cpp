#include "core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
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

// Makes `backup` hold the current contents of `path`: a hard link when the file
// system allows it, else a copy. The old backup is replaced only once the new
// one is whole.
bool KeepPrevious(const fs::path& path, const fs::path& backup, std::string* error) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    fs::path staged = backup;
    staged += ".new";
    fs::remove(staged, ec);
    if (::link(path.c_str(), staged.c_str()) != 0) {
        fs::copy_file(path, staged, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            SetError(error, "cannot keep " + path.string() + " as " + backup.string() + ": " +
                                ec.message());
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

}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& path, std::string* error) {
    if (error) error->clear();
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        SetError(error, path.string() + " is a folder, not a file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (fs::exists(path, ec) && error) *error = ErrnoText("cannot open", path);
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        SetError(error, ErrnoText("cannot read", path));
        return std::nullopt;
    }
    return bytes;
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, KeepBackup backup,
                         std::string* error) {
    fs::path temp = path;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
    if (backup == KeepBackup::Yes) {
        fs::path bak = path;
        bak += ".bak";
        if (!KeepPrevious(path, bak, error)) {
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        SetError(error, ErrnoText("cannot replace", path));
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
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
