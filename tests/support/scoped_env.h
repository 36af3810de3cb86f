// An environment variable kept for the length of a scope: what it held (or
// that it was unset) comes back when the scope ends.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace zar::testing {

class ScopedEnv {
public:
    // Keeps the variable; the test may change it.
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
    }
    // Keeps the variable and sets it to `value`.
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name) {
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace zar::testing
