// Scene music and monster pictures. Every screen asks for its scene's music by
// slot; the files come from section "ＢＧＭ" of Zar.ini in the game folder, and
// a monster's picture from section "画像" (key = the monster's name). Music is
// played through the media commands of ui/media.h, one piece at a time.
// Nothing here is essential to the game: a missing file, key or device leaves
// it silent or without a picture, and never stops it.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "ui/media.h"

namespace zar {

namespace ui {
class Picture;
class Window;
}  // namespace ui

// Scene slots 0..50; 1..19 are the scenes of kMusicScenes, the others never
// hold music.
constexpr int kMusicSlotCount = 51;

// Slots of the scenes that screens ask for.
enum MusicSlot : int {
    kMusicNone = 0,
    kMusicTitle = 1,
    kMusicTown = 2,
    kMusicEdgeOfTown = 3,
    kMusicShop = 4,
    kMusicTavern = 5,
    kMusicTemple = 6,
    kMusicInn = 7,
    kMusicRankHouse = 8,
    kMusicTraining = 9,
    kMusicMaze1 = 10,
    kMusicMaze2 = 11,
    kMusicBattle1 = 12,
    kMusicBattle2 = 13,
    kMusicBoss1 = 14,
    kMusicBoss2 = 15,
    kMusicVictory = 16,
    kMusicWipedOut = 17,
    kMusicCamp = 18,
    kMusicEncounter = 19,
};

// A scene: its slot, its key in section "ＢＧＭ", and its label in the
// configuration screen's list. Keys and labels differ on purpose ("城下" /
// "城下町", full-width digits in "迷宮１" / ASCII in "迷宮1"): the keys are what
// Zar.ini holds.
struct MusicScene {
    int slot;
    std::string_view key;
    std::string_view label;
};

inline constexpr std::array<MusicScene, 19> kMusicScenes{{
    {1, "タイトル", "タイトル"},
    {2, "城下", "城下町"},
    {3, "町外れ", "町外れ"},
    {4, "商店", "商店"},
    {5, "酒場", "酒場"},
    {6, "寺院", "寺院"},
    {7, "宿屋", "宿屋"},
    {8, "星占所", "星占所"},
    {9, "訓練場", "訓練場"},
    {10, "迷宮１", "迷宮1"},
    {11, "迷宮２", "迷宮2"},
    {12, "戦闘１", "戦闘1"},
    {13, "戦闘２", "戦闘2"},
    {14, "ボス１", "ボス1"},
    {15, "ボス２", "ボス2"},
    {16, "勝利＆宝箱", "勝利＆宝箱"},
    {17, "全滅", "全滅"},
    {18, "キャンプ", "キャンプ"},
    {19, "エンカウント", "エンカウント"},
}};

inline constexpr std::string_view kMusicSection = "ＢＧＭ";
inline constexpr std::string_view kPictureSection = "画像";
inline constexpr std::string_view kMusicFilePattern = "*.mid";
inline constexpr std::string_view kPictureFilePattern = "*.bmp;*.jpg;*.gif";

class Music {
public:
    // Shows the file-open window modally with a file pattern, opening where
    // `current` (the file chosen so far, may be empty) is, and returns the full
    // path chosen, or an empty text when cancelled.
    using FileChooser =
        std::function<std::string(const std::string& pattern, const std::string& current)>;

    // `gameFolder` holds Zar.ini; `media` plays the music and must outlive this.
    Music(std::filesystem::path gameFolder, ui::MediaCommands& media,
          FileChooser chooser = {});

    // The music file of each slot (full paths; empty = no music). The
    // configuration screen replaces slots 1..19 when it is confirmed.
    std::array<std::string, kMusicSlotCount> MusicTable;

    // The path most recently selected by PlayScene (empty at start).
    const std::string& CurrentMusicPath() const { return currentMusicPath_; }
    // The settings file: the game folder's Zar.ini.
    const std::filesystem::path& settingsPath() const { return settingsPath_; }

    // Where a path of Zar.ini points: a relative path (the music that ships
    // with the game is named "music/title.mid" and so on) is taken from the
    // game folder, so a game folder plays wherever it is moved; a full path,
    // and an empty one, stay as they are.
    std::string FullPath(const std::string& path) const;

    // Reads the 19 scene keys of section "ＢＧＭ" into MusicTable[1..19]; a
    // missing file, section or key gives an empty path.
    void LoadMusicSettings();

    // Switches to the music of `slot` (0..50): the open piece is stopped and
    // closed, then the slot's file (FullPath), if any, is opened and played from its
    // beginning -- so asking for the scene already playing restarts it, and
    // slot 0 (or any slot without a file) leaves the game silent. A slot
    // outside 0..50 is the caller's fault and is ignored.
    void PlayScene(int slot);

    // Restarts a piece that has played to its end. Screens call it from their
    // periodic timers.
    void KeepMusicLooping();

    // Shows `picture` with the image that section "画像" names for `key`, or
    // hides it when there is no entry, no such file, or the image cannot be read.
    void ShowConfiguredPicture(ui::Picture& picture, const std::string& key);

    // Centres `picture` across the window's layout (its design size), with its
    // middle at 0.6 of the layout's height; its size stays.
    static void PlacePicture(const ui::Window& window, ui::Picture& picture);

    // Lets the player choose a music file ("*.mid") or a picture file
    // ("*.bmp;*.jpg;*.gif"), starting where `current` is; returns the full
    // path, or an empty text when cancelled (or when no chooser was given).
    std::string ChooseMusicFile(const std::string& current = "") const;
    std::string ChoosePictureFile(const std::string& current = "") const;
    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

private:
    // The value of section/key of Zar.ini; empty when the file cannot be read
    // or has no such entry.
    std::string ReadSetting(std::string_view section, std::string_view key) const;

    std::filesystem::path settingsPath_;
    ui::MediaCommands& media_;
    FileChooser chooser_;
    std::string currentMusicPath_;
};

}  // namespace zar
