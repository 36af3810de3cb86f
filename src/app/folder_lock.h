// One game folder, one game: an advisory lock on a file inside the game folder,
// held for the whole run, so that two copies of the game (two users, two
// settings folders, the same folder reached by two paths) never write one
// folder's saves at the same time.
#pragma once

#include <filesystem>
#include <string>

namespace zar {

class GameFolderLock {
public:
    // The lock file inside the game folder. It is never removed: a copy that
    // removed it while another held it would let a third copy in.
    static constexpr const char* kFileName = ".zar.lock";

    enum class Outcome {
        Held,       // this copy plays in the folder
        Taken,      // another copy plays there: this one must not touch the folder
        ReadOnly,   // no lock file there, and none can be made: this copy can
                    // write nothing in the folder, so it needs no lock
        Unguarded,  // the file system refused the lock (why()); the game plays on
        NoFolder,   // the folder is missing and cannot be made (why())
    };

    // Makes the folder when it is missing and takes the lock without waiting.
    explicit GameFolderLock(const std::filesystem::path& folder);
    ~GameFolderLock();
    GameFolderLock(const GameFolderLock&) = delete;
    GameFolderLock& operator=(const GameFolderLock&) = delete;

    Outcome outcome() const { return outcome_; }
    // What went wrong, for ReadOnly, Unguarded and NoFolder.
    const std::string& why() const { return why_; }

private:
    int fd_ = -1;
    Outcome outcome_ = Outcome::Unguarded;
    std::string why_;
};

}  // namespace zar
