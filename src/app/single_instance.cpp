/*
 * Holds an exclusive non-blocking flock on zar.lock in the folder from construction until the
 * destructor closes the descriptor; any failure leaves the object without the lock.
 */
#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zar {

SingleInstance::SingleInstance(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path path = folder / "zar.lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;  // no lock can be had here: the game runs unguarded
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only a lock held by another holder sets the flag; other errors just run unguarded.
        held_elsewhere_ = errno == EWOULDBLOCK;
        ::close(fd);
        return;
    }
    fd_ = fd;
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace zar
