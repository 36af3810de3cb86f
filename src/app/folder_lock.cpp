#include "app/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace zar {

namespace fs = std::filesystem;

// flock, not fcntl record locks: a flock belongs to the open file, so nothing
// else in the program that opens and closes the lock file can drop it (an
// fcntl lock goes with the first close of any descriptor of the file), and the
// kernel drops it when the process ends however it ends, kill -9 included.
// O_CLOEXEC keeps it from programs the game might start.
GameFolderLock::GameFolderLock(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        outcome_ = Outcome::NoFolder;
        why_ = "cannot create the game folder " + folder.string() + ": " + ec.message();
        return;
    }
    const fs::path path = folder / kFileName;
    // O_NONBLOCK: a lock file that someone replaced with a pipe must not hang
    // the start. A file that cannot be opened for writing is locked read-only:
    // the lock is the same.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why_ = "cannot open " + path.string() + ": " + std::strerror(errno);
        // Where this copy cannot make a file, it cannot save either (a save
        // makes its temporary file beside ZAR1.DAT): it plays without a lock.
        // A folder it could write to and a lock file it cannot open is a lock
        // it cannot check.
        const bool folderReadOnly = ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0;
        outcome_ = folderReadOnly ? Outcome::ReadOnly : Outcome::Unguarded;
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            outcome_ = Outcome::Taken;
        } else {
            outcome_ = Outcome::Unguarded;
            why_ = "cannot lock " + path.string() + ": " + std::strerror(err);
        }
        return;
    }
    fd_ = fd;
    outcome_ = Outcome::Held;
}

GameFolderLock::~GameFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace zar
