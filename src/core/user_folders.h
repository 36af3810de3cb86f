// The per-user folders of the program, after the XDG base directory rules.
#pragma once

#include <filesystem>

namespace zar {

// The user's home folder: $HOME when absolute, else the user database, else ".".
std::filesystem::path HomeFolder();

// $<env> when it is set to an absolute path, else the home folder joined with
// `underHome` (e.g. "XDG_CONFIG_HOME", ".config").
std::filesystem::path XdgFolder(const char* env, const char* underHome);

}  // namespace zar
