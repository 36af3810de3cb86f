// The edge of town: the panel of the town screen that leads out of town -- to
// the training grounds, back to a party left in the maze, down into the maze
// with the current party, to the configuration screen, or out of the game.
#pragma once

#include <functional>

#include "screens/context.h"
#include "ui/window.h"

namespace zar {

class EdgeOfTown {
public:
    // Adds the panel (hidden) to the town screen's `window`; `partyGrid` is the
    // town's party table; `showTown` shows the castle-town menu again (with the
    // town music); `townBehindMaze` makes the castle-town panel the visible one
    // with its first entry selected, without music, for when the party comes
    // back from the maze.
    EdgeOfTown(GameContext& ctx, ui::Window& window, ui::Grid& partyGrid,
               std::function<void()> showTown, std::function<void()> townBehindMaze);

    // Shows the panel with its first entry selected and focused.
    void Open();
    // Whether the panel is up.
    bool Showing() const;
    // Places the panel (the town screen's layout).
    void Place(const ui::Rect& frame);

    // Shows the configuration screen modally (a fresh one each time unless
    // replaced; empty, the entry does nothing).
    std::function<void()> openConfiguration;
    // The maze's part of going down (set by the maze screen): loads the maze
    // screen, rebuilds its party for floor 1 and CurrentGroup (setting
    // PartySize), draws the view and shows the screen. The edge of town has
    // placed the party at the entrance and loaded floor 1 before; it plays the
    // maze music and saves afterwards. Without it "D" stops after its checks.
    std::function<void()> enterMaze;
    // Whether the maze screen is showing (set by the maze screen, whose resume
    // from the roster screen takes over). Without it "O" stops after telling
    // that nobody is in the maze.
    std::function<bool()> mazeShowing;

    ui::Frame& frame() { return fraEdgeOfTowm_; }
    ui::ListBox& menu() { return lstEdgeOfTown_; }

private:
    void Perform(int index);
    void TrainingGrounds();
    void Resume();
    void GoDown();
    void Configure();
    void EndGame();
    void Leave();
    void Tell(const std::string& text);

    GameContext& ctx_;
    ui::Window& window_;
    ui::Grid& grid_;
    std::function<void()> showTown_;
    std::function<void()> townBehindMaze_;
    ui::Frame& fraEdgeOfTowm_;
    ui::ListBox& lstEdgeOfTown_;
};

// The group tag for a party going down: the smallest of 1..50 that no roster
// character carries; when every one is taken, the smallest that no character
// outside the party in town carries (one always is).
int FreeGroupTag(const GameState& state);

}  // namespace zar
