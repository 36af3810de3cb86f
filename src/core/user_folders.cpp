/*
 * Finds the user's per-user folders. An XDG variable is used when it holds an absolute path;
 * otherwise the home folder is joined with the given subfolder. The home folder comes from HOME,
 * then from the user database, then ".".
 */
#include "core/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace zar {

namespace fs = std::filesystem;

namespace {

// An absolute folder from an environment variable, or nothing.
std::optional<fs::path> AbsoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    // Unset, empty and relative values all count as missing.
    if (!value || !*value) return std::nullopt;
    fs::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace

fs::path HomeFolder() {
    if (std::optional<fs::path> home = AbsoluteFromEnv("HOME")) return *home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        return pw->pw_dir;
    }
    return fs::path(".");  // nowhere better: the current folder
}

fs::path XdgFolder(const char* env, const char* underHome) {
    if (std::optional<fs::path> folder = AbsoluteFromEnv(env)) return *folder;
    // With XDG_CONFIG_HOME unset and HOME=/home/a, ("XDG_CONFIG_HOME", ".config") gives
    // /home/a/.config.
    return HomeFolder() / underHome;
}

}  // namespace zar
