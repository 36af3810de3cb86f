// The roster screen: the one list of characters through which the town, the
// training grounds and the locate spell let the player pick a character. The
// caller fills TownList / TownListCount, sets ScreenMode and shows the screen
// modally; a pick acts at once (view, delete, rename, join the party, resume a
// party left in the maze, move within the roster) or is reported in
// PickedCharacter.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "screens/context.h"
#include "ui/window.h"

namespace zar {

// ScreenMode values of the roster screen.
namespace rostermode {
constexpr int View = 1;         // training grounds: the character sheet
constexpr int Delete = 4;       // training grounds: erase after a question
constexpr int Rename = 5;       // training grounds: a new name
constexpr int ClassChange = 6;  // training grounds: pick and close
constexpr int Join = 7;         // tavern: add to the party
constexpr int Resume = 8;       // edge of town: resume a party left in the maze
constexpr int Locate = 9;       // locate spell: pick and close
constexpr int Move = 10;        // training grounds: move within the roster
}  // namespace rostermode

// The table's format text.
extern const char* const kRosterGridFormat;

// Fills TownList with the characters in town (not in a party, not in the maze)
// whose alignment goes with the party's.
void ListJoinable(GameState& state);

// What a roster row shows in its 位置 column: "Dead." or "Ashes.", then "Out"
// for a character in the maze.
std::string RosterPlace(const CharacterRecord& c);

// The answer for a name the data file cannot hold (a character CP932 cannot
// write), or empty when the name can be stored.
std::string NameRefusal(const std::string& name);

class RosterScreen {
public:
    // Mode 8: restores the group of the picked character as the party and shows
    // the maze. The roster screen has checked that the group is not wiped out
    // and closes itself before calling it. Set by the maze screen; without it a
    // pick in mode 8 only closes the screen.
    using ResumeHook = std::function<void(int picked)>;

    explicit RosterScreen(GameContext& ctx, ResumeHook resume = {});

    // Shows the screen modally; returns when it closes.
    void ShowModal();

    ui::Window& window() { return window_; }
    ui::Grid& grid() { return grdCharacter_; }

private:
    void Layout();
    void Draw();
    void Pick(int row);
    void Close();
    void Delete(int picked);
    void Rename(int picked);
    void Join(int picked);
    void Resume(int picked);
    void Move(int picked);
    bool NameListed(const std::string& name) const;

    GameContext& ctx_;
    ResumeHook resume_;
    ui::Window window_;
    ui::Label& lblMsg_;
    ui::Grid& grdCharacter_;
    ui::Timer& tmr_;
    int moveFrom_ = 0;  // mode 10: the first pick, 0 before it
};

// A fresh roster screen shown modally (what GameContext::openRosterScreen does).
// Returns the roster index of the character picked last (PickedCharacter), or
// nothing when the player left without picking one.
std::optional<int> OpenRosterScreen(GameContext& ctx, RosterScreen::ResumeHook resume = {});

}  // namespace zar
