/*
 * Plays scene music and shows monster pictures from the settings in Zar.ini. Each settings read
 * loads the file anew through LoadSettings, so an edit to Zar.ini counts from the next read.
 * PlayScene drives the player only through text commands to the media object, always on the one
 * alias "Media". Relative paths in the settings are resolved against the folder that holds
 * Zar.ini.
 */
#include "music/music.h"

#include <cmath>
#include <exception>
#include <optional>
#include <system_error>

#include "core/file_io.h"
#include "core/ini_file.h"
#include "ui/controls.h"
#include "ui/window.h"

namespace zar {

Music::Music(std::filesystem::path gameFolder, ui::MediaCommands& media, FileChooser chooser)
    : settingsPath_(std::move(gameFolder) / "Zar.ini"), media_(media), chooser_(std::move(chooser)) {}

namespace {

// Zar.ini, or an empty file when it cannot be read (settings are never worth
// stopping the game for).
IniFile LoadSettings(const std::filesystem::path& path) {
    // value_or covers a file that is absent, and the catch covers a read that throws; either way
    // every key then reads as empty.
    try {
        return IniFile::Load(path).value_or(IniFile());
    } catch (const std::exception&) {
        return IniFile();
    }
}

}  // namespace

std::string Music::ReadSetting(std::string_view section, std::string_view key) const {
    return LoadSettings(settingsPath_).Get(section, key).value_or("");
}

void Music::LoadMusicSettings() {
    const IniFile ini = LoadSettings(settingsPath_);
    // Only the nineteen scene slots are written; the other slots keep whatever they already hold.
    for (const MusicScene& scene : kMusicScenes) {
        MusicTable[scene.slot] = ini.Get(kMusicSection, scene.key).value_or("");
    }
}

std::string Music::FullPath(const std::string& path) const {
    const std::filesystem::path p(path);
    // An empty path is returned unchanged, so that PlayScene still reads it as silence.
    if (path.empty() || p.is_absolute()) return path;
    return (settingsPath_.parent_path() / p).lexically_normal().string();
}

void Music::PlayScene(int slot) {
    if (slot < 0 || slot >= kMusicSlotCount) return;
    if (MusicTable[slot] != currentMusicPath_) {
        media_.Send("stop Media");
        media_.Send("close Media");
    }
    currentMusicPath_ = MusicTable[slot];
    media_.Send("stop Media");
    media_.Send("close Media");
    // With an empty path the piece stays closed and the game is silent.
    if (!currentMusicPath_.empty()) {
        // The quotes keep spaces in folder names inside a single command argument.
        media_.Send("open \"" + FullPath(currentMusicPath_) + "\" alias Media");
        media_.Send("play Media");
    }
}

void Music::KeepMusicLooping() {
    const std::string mode = media_.Send("status Media mode");
    // A reply shorter than seven characters, such as an empty one, does not match, so nothing is
    // replayed.
    if (mode.compare(0, 7, "stopped") == 0) media_.Send("play Media from 0");
}

void Music::ShowConfiguredPicture(ui::Picture& picture, const std::string& key) {
    const std::string path = FullPath(ReadSetting(kPictureSection, key));
    // A folder, a pipe, a device or a giant counts as no picture file.
    std::error_code ec;
    // The error_code form of exists does not throw; an empty refusal counts as a readable file.
    const bool present = !path.empty() && std::filesystem::exists(path, ec) &&
                         RefusalToRead(path, kPictureFileLimit).empty();
    if (!present) {
        picture.SetVisible(false);
        return;
    }
    picture.SetVisible(true);
    // An image that cannot be read hides the area too, rather than leaving an
    // earlier monster's picture or an empty box on show.
    if (!picture.LoadImage(path)) picture.SetVisible(false);
}

void Music::PlacePicture(const ui::Window& window, ui::Picture& picture) {
    const ui::Rect& r = picture.geometry();
    // For example, a design of 8000 x 7000 and a 200 x 100 picture give left 3900 and top 4150.
    const double left = window.designWidth() / 2.0 - r.width / 2.0;
    const double top = 0.6 * window.designHeight() - r.height / 2.0;
    picture.Move(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                 r.width, r.height);
}

std::string Music::ChooseMusicFile(const std::string& current) const {
    // With no chooser the result is empty, the same as a cancel.
    return chooser_ ? chooser_(std::string(kMusicFilePattern), FullPath(current)) : std::string();
}

std::string Music::ChoosePictureFile(const std::string& current) const {
    return chooser_ ? chooser_(std::string(kPictureFilePattern), FullPath(current)) : std::string();
}

}  // namespace zar
