// The per-user settings store: values addressed by owner, section and key,
// kept in one INI file per owner in the per-user configuration folder
// ($XDG_CONFIG_HOME/zar, or ~/.config/zar). Each save writes through at once,
// crash-safely; copies of the game that save at the same time take turns, so
// that neither drops what the other stored. Section and key names follow
// IniFile (ASCII case ignored).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace zar {

class SettingsStore {
public:
    // A store kept in `folder` (created on first save).
    explicit SettingsStore(std::filesystem::path folder);

    // The per-user configuration folder of the program: $XDG_CONFIG_HOME/zar when
    // XDG_CONFIG_HOME is set to an absolute path, else $HOME/.config/zar (the
    // home folder from the user database when HOME is unset or relative).
    static std::filesystem::path DefaultFolder();

    // The stored value, or `fallback` when absent or unreadable.
    std::string Get(const std::string& owner, const std::string& section, const std::string& key,
                    const std::string& fallback = "") const;

    // Why the owner's settings cannot be read: the file exists but cannot be
    // read, or is no file to read (a pipe, a device, one far too large). Empty
    // when they can be read, or when there are none yet.
    std::string ReadProblem(const std::string& owner) const;

    // Stores a value, keeping the owner's other settings. Returns false (and
    // `error`) when the folder or file cannot be written, when the owner's file
    // exists but cannot be read, or when IniFile::Set refuses the texts (a line
    // break, for one); the existing file is then left as it was.
    bool Save(const std::string& owner, const std::string& section, const std::string& key,
              const std::string& value, std::string* error = nullptr);

    // Called with the reason when a save fails for the first time in this
    // store's life, whoever saved (the game tells the player once); later
    // failures are only returned. A save that fails because the owner's file
    // cannot be read is only returned: that is ReadProblem's to tell.
    void OnFirstFailure(std::function<void(const std::string&)> tell) {
        onFirstFailure_ = std::move(tell);
    }

    // The file that holds an owner's settings: <folder>/<name>.ini, where the
    // name is the owner with every character that is unsafe in a file name
    // ('/', '\', control characters, a leading '.', ...) replaced by '_', cut
    // to a safe length, and "_" when empty. Two owners that differ only in
    // such characters share a file.
    std::filesystem::path FileFor(const std::string& owner) const;

private:
    std::filesystem::path folder_;
    std::function<void(const std::string&)> onFirstFailure_;
    bool failed_ = false;
};

}  // namespace zar
