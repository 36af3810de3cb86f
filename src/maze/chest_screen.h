// The chest phase on the maze window (MazePhase 3): the frame "どうしますか？"
// with its menu, the party table choosing the member who acts, the trap's name
// shown for a moment, and the end of the phase. The rules are chest_rules.
#pragma once

#include "maze/chest_rules.h"
#include "maze/maze_screen.h"
#include "screens/context.h"

namespace zar {

class ChestScreen {
public:
    // Takes the maze screen's startChest and shares its party table.
    ChestScreen(GameContext& ctx, MazeScreen& maze);

    // The chest start: the menu with "I)調べる" first, MazePhase 3.
    void Start(int chestLevel);

    const Chest& chest() const { return chest_; }

private:
    enum class Action { None, Inspect, Disba, Disarm, Open };

    void KeyDown(ui::KeyEvent& e);
    void Choose(int line);
    void Leave();
    void ChooseMember(Action action);
    void MemberChosen(int row);
    void BackToMenu();
    void ShowName(const std::string& name);
    void Inspect();
    void Disba();
    void Disarm();
    void Trigger(bool trapGoesOff);
    void End();

    GameContext& ctx_;
    MazeScreen& maze_;
    MazeScreen::ChestFrames ui_;
    Chest chest_;
    Action pending_ = Action::None;
};

}  // namespace zar
