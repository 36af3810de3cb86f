// The configuration screen: the player chooses a music file for each scene and
// a picture for each monster the party has defeated. The screen edits copies;
// only OK writes them to Zar.ini and hands the music paths to MusicTable.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "music/music.h"
#include "screens/context.h"
#include "ui/window.h"

namespace zar {

class ConfigScreen {
public:
    // Copies MusicTable's scenes and lists the defeated monsters with the
    // pictures Zar.ini names for them (an unreadable Zar.ini gives empty paths).
    explicit ConfigScreen(GameContext& ctx);

    // Shows the screen modally; returns when OK has written Zar.ini, or when
    // the player cancels or closes it (nothing written, MusicTable unchanged).
    void ShowModal();

    ui::Window& window() { return window_; }

private:
    void Layout();
    void FillMonsters();
    // The draft slot of the scene selected in cboBGM (1..19), or 0.
    int SelectedSlot() const;
    // The draft position of the monster selected in lst, or -1.
    int SelectedMonster() const;
    void ChooseMusic();
    void ChoosePicture();
    // Writes Zar.ini and MusicTable and closes; a file that cannot be read or
    // written, or a path or name it cannot hold, is told and the screen stays.
    void Confirm();

    GameContext& ctx_;
    ui::Window window_;
    ui::Label& lblBGM_;
    ui::ComboBox& cboBGM_;
    ui::Label& lblFile_;
    ui::TextBox& txtFile_;
    ui::Button& cmdBGMFile_;
    ui::Label& lblPicture_;
    ui::ListBox& lst_;
    ui::Label& lblName_;
    ui::TextBox& txtName_;
    ui::Button& cmdFile_;
    ui::Label& lblNote_;
    ui::Button& cmdOK_;
    ui::Button& cmdCancel_;
    ui::Timer& tmr_;

    std::array<std::string, kMusicSlotCount> SceneMusicDraft;
    std::vector<std::string> MonsterPictureDraft;  // by position in lst
    std::vector<std::string> loadedPictures_;      // as Zar.ini held them on opening
};

// A fresh configuration screen shown modally (the edge of town's "F)設 定").
void OpenConfiguration(GameContext& ctx);

}  // namespace zar
