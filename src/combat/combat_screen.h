// The fight on the maze window: the monster frame with its list, the command
// frame with the menu, the spell entry and the item list, the monster picture,
// the party table for choosing a member, and the music of the fight. The
// rules run in fight_rules, action_rules and command_rules; this side shows
// them and takes the player's choices.
#pragma once

#include "combat/command_rules.h"
#include "combat/fight_rules.h"
#include "maze/maze_screen.h"
#include "screens/context.h"

namespace zar {

class CombatScreen {
public:
    // Plugs into the maze screen's startEncounter.
    CombatScreen(GameContext& ctx, MazeScreen& maze);

    // A fight: key 0 for a random encounter, else a fixed fight's key.
    void StartEncounter(int key);

    // True while a fight is on (MazePhase 1 or 2): the message box is the fight's.
    bool Fighting() const;

    const Fight& fight() const { return fight_; }

    // Where the fight's messages and questions go: the dialogs, or a teller
    // of a test's or a benchmark's own.
    void SetTeller(Teller* teller) { teller_ = teller; }

private:
    Combat MakeCombat();
    void ShowMonsterList();
    void ShowPicture(const std::string& name);
    void HidePicture();
    void BeginInput();
    void FillMenu(Direction direction);
    void RestoreStateCell(int position);
    void SetStateCell(int position, const std::string& text);
    void Perform(int entry);
    void HotKey(ui::KeyEvent& e);
    void StartRound();
    void TryToFlee();
    void AfterRound(RoundEnd end);
    void Won();
    void Wiped();
    void EndQuietly();
    void HideFightFrames();

    // Choosing a target.
    void ChooseGroup();
    void GroupChosen();
    void BackToCommands();
    void ChooseMember();
    void MemberChosen();
    void ItemChosen();
    void SpellTyped();
    void AfterTarget(Aim aim);
    void NextMember();

    GameContext& ctx_;
    MazeScreen& maze_;
    MazeScreen::FightFrames ui_;
    Teller* teller_;
    Fight fight_;
    std::vector<Cmd> menu_;
    bool choosingMember_ = false;
    // A hot key that opened the spell box: its typed character is not the spell's.
    bool dropPress_ = false;
};

}  // namespace zar
