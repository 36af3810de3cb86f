// One copy of the game per user: a lock held for the whole run.
#pragma once

#include <filesystem>

namespace zar {

class SingleInstance {
public:
    // Takes the lock file in `folder` (created when missing).
    explicit SingleInstance(const std::filesystem::path& folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another copy of the game holds the lock.
    bool heldElsewhere() const { return held_elsewhere_; }

private:
    int fd_ = -1;
    bool held_elsewhere_ = false;
};

}  // namespace zar
