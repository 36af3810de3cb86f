#include "config/config_screen.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>

#include "core/ini_file.h"
#include "dialogs/dialogs.h"

namespace zar {

namespace {

constexpr int kWidth = 8400;
constexpr int kHeight = 6600;

// Zar.ini as it is now, or an empty file when it cannot be read (the screen
// then starts from empty pictures; Confirm reads it again before writing).
IniFile ReadSettings(const std::filesystem::path& path) {
    try {
        return IniFile::Load(path).value_or(IniFile());
    } catch (const std::exception&) {
        return IniFile();
    }
}

}  // namespace

ConfigScreen::ConfigScreen(GameContext& ctx)
    : ctx_(ctx),
      window_(ctx.ui, "frmConfig"),
      lblBGM_(window_.Add<ui::Label>("lblBGM")),
      cboBGM_(window_.Add<ui::ComboBox>("cboBGM")),
      lblFile_(window_.Add<ui::Label>("lblFile")),
      txtFile_(window_.Add<ui::TextBox>("txtFile")),
      cmdBGMFile_(window_.Add<ui::Button>("cmdBGMFile")),
      lblPicture_(window_.Add<ui::Label>("lblPicture")),
      lst_(window_.Add<ui::ListBox>("lst")),
      lblName_(window_.Add<ui::Label>("lblName")),
      txtName_(window_.Add<ui::TextBox>("txtName")),
      cmdFile_(window_.Add<ui::Button>("cmdFile")),
      lblNote_(window_.Add<ui::Label>("lblNote")),
      cmdOK_(window_.Add<ui::Button>("cmdOK")),
      cmdCancel_(window_.Add<ui::Button>("cmdCancel")),
      tmr_(window_.Add<ui::Timer>("tmr")) {
    window_.SetCaption("設定");
    lblBGM_.SetCaption("ＢＧＭの選択(&B)");
    lblFile_.SetCaption("ファイル名(&F)");
    cmdBGMFile_.SetCaption("参照(&B)");
    lblPicture_.SetCaption("画像(&P)");
    lblName_.SetCaption("ファイル名(&M)");
    cmdFile_.SetCaption("参照(&R)");
    lblNote_.SetCaption("ここだけマウスオペレーションですまん(^^;");
    cmdOK_.SetCaption("OK");
    cmdCancel_.SetCaption("キャンセル");
    Layout();

    tmr_.SetInterval(1000);
    tmr_.onTick = [this] { ctx_.music.KeepMusicLooping(); };

    // Selecting a scene or a monster shows its path; a path typed into either
    // box is kept for the selected entry, so that what OK writes is what the
    // player sees.
    cboBGM_.onClick = [this] { txtFile_.SetText(SceneMusicDraft[SelectedSlot()]); };
    txtFile_.onChange = [this] {
        if (const int slot = SelectedSlot(); slot > 0) SceneMusicDraft[slot] = txtFile_.text();
    };
    cmdBGMFile_.onClick = [this] { ChooseMusic(); };
    lst_.onClick = [this] {
        if (const int p = SelectedMonster(); p >= 0) txtName_.SetText(MonsterPictureDraft[p]);
    };
    txtName_.onChange = [this] {
        if (const int p = SelectedMonster(); p >= 0) MonsterPictureDraft[p] = txtName_.text();
    };
    cmdFile_.onClick = [this] { ChoosePicture(); };
    cmdOK_.onClick = [this] { Confirm(); };
    cmdCancel_.onClick = [this] { window_.Unload(); };

    for (const MusicScene& scene : kMusicScenes) {
        SceneMusicDraft[scene.slot] = ctx_.music.MusicTable[scene.slot];
        cboBGM_.AddItem(std::string(scene.label), scene.slot);
    }
    cboBGM_.SetListIndex(0);
    FillMonsters();
}

void ConfigScreen::ShowModal() {
    tmr_.SetRunning(true);
    window_.ShowModal();
    tmr_.SetRunning(false);
}

void ConfigScreen::Layout() {
    window_.Move(1500, 1200, kWidth, kHeight);
    const int w = window_.clientWidth();
    const int h = window_.clientHeight();
    const int right = w - 120;
    lblBGM_.Move(120, 120, 3600, 300);
    cboBGM_.Move(120, 420, 3600, 360);
    lblFile_.Move(120, 900, 3600, 300);
    txtFile_.Move(120, 1200, right - 1320 - 120, 360);
    cmdBGMFile_.Move(right - 1200, 1200, 1200, 360);
    lblPicture_.Move(120, 1740, 3600, 300);
    lst_.Move(120, 2040, 3600, h - 2040 - 1080);
    lblName_.Move(3840, 2040, right - 3840, 300);
    txtName_.Move(3840, 2340, right - 3840, 360);
    cmdFile_.Move(right - 1200, 2820, 1200, 360);
    lblNote_.Move(120, h - 900, w - 240, 300);
    cmdOK_.Move(right - 2640, h - 480, 1200, 360);
    cmdCancel_.Move(right - 1320, h - 480, 1320, 360);
}

// Every catalogue monster killed at least once, with the picture Zar.ini
// names for it.
void ConfigScreen::FillMonsters() {
    const IniFile ini = ReadSettings(ctx_.music.settingsPath());
    for (int i = 1; i <= kCatalogueSize; ++i) {
        const MonsterRecord* m = ctx_.state().Monster(i);
        if (!m || m->KillCount < 1) continue;
        lst_.AddItem(m->Name);
        loadedPictures_.push_back(ini.Get(kPictureSection, m->Name).value_or(""));
    }
    MonsterPictureDraft = loadedPictures_;
}

int ConfigScreen::SelectedSlot() const {
    const int slot = cboBGM_.ItemData(cboBGM_.listIndex());
    return slot >= 1 && slot <= static_cast<int>(kMusicScenes.size()) ? slot : 0;
}

int ConfigScreen::SelectedMonster() const {
    const int p = lst_.listIndex();
    return p >= 0 && p < static_cast<int>(MonsterPictureDraft.size()) ? p : -1;
}

// The chooser starts where the file chosen so far for the scene or monster is.
void ConfigScreen::ChooseMusic() {
    const std::string path = ctx_.music.ChooseMusicFile(SceneMusicDraft[SelectedSlot()]);
    if (path.empty() || SelectedSlot() == 0) return;
    txtFile_.SetText(path);
    SceneMusicDraft[SelectedSlot()] = path;
}

void ConfigScreen::ChoosePicture() {
    const int p = SelectedMonster();
    const std::string path = ctx_.music.ChoosePictureFile(p >= 0 ? MonsterPictureDraft[p] : "");
    if (path.empty() || SelectedMonster() < 0) return;
    txtName_.SetText(path);
    MonsterPictureDraft[SelectedMonster()] = path;
}

void ConfigScreen::Confirm() {
    const std::filesystem::path& path = ctx_.music.settingsPath();
    std::string why;
    std::string problem;
    // Read again, so that the rest of the file (other sections, comments, a
    // CP932 file's entries) goes back as it is; never write over a file that
    // could not be read.
    std::optional<IniFile> ini = IniFile::Load(path, &why);
    if (!ini) problem = why;
    for (const MusicScene& scene : kMusicScenes) {
        if (!problem.empty()) break;
        if (!ini->Set(kMusicSection, scene.key, SceneMusicDraft[scene.slot], &why)) {
            problem = "「" + std::string(scene.label) + "」 " + why;
        }
    }
    // Monsters of the same name share one key: the path the player changed
    // wins over one left as it was loaded.
    std::vector<std::pair<std::string, std::string>> pictures;
    for (int p = 0; p < lst_.count() && p < static_cast<int>(MonsterPictureDraft.size()); ++p) {
        const std::string& name = lst_.ItemText(p);
        auto same = std::find_if(pictures.begin(), pictures.end(),
                                 [&name](const auto& e) { return e.first == name; });
        if (same == pictures.end()) {
            pictures.emplace_back(name, MonsterPictureDraft[p]);
        } else if (MonsterPictureDraft[p] != loadedPictures_[p]) {
            same->second = MonsterPictureDraft[p];
        }
    }
    for (const auto& [name, picture] : pictures) {
        if (!problem.empty()) break;
        // A name that cannot be a key never has a picture to keep.
        if (!ini->Set(kPictureSection, name, picture, &why) && !picture.empty()) {
            problem = "「" + name + "」 " + why;
        }
    }
    if (problem.empty() && !ini->Save(path, &why)) problem = why;
    if (!problem.empty()) {
        // The choices stay on the screen: the player may try again or cancel.
        ctx_.dialogs.Tell("", "Zar.ini に保存できませんでした。\n（" + problem + "）");
        return;
    }
    for (const MusicScene& scene : kMusicScenes) {
        ctx_.music.MusicTable[scene.slot] = SceneMusicDraft[scene.slot];
    }
    window_.Unload();
}

void OpenConfiguration(GameContext& ctx) {
    ConfigScreen screen(ctx);
    screen.ShowModal();
}

}  // namespace zar
