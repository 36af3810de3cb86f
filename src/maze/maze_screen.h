// The maze window frmMap: the wireframe view fills it; over it lie the status
// line, the party table, the move mark, the reorder window and the places of
// the chest's and the fight's frames. The party explores with the keys while
// MazePhase is 0; the fights, the chests and the event script plug in through
// the routines named below.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "maze/maze_rules.h"
#include "maze/view_rules.h"
#include "screens/context.h"
#include "ui/window.h"

namespace zar {

// What the maze screen is doing: exploring, fighting, or at a chest.
namespace mazephase {
constexpr int Exploring = 0;
constexpr int Fighting = 1;
constexpr int FightEnding = 2;
constexpr int Chest = 3;
}  // namespace mazephase

// The client size, in twips, that the maze window is laid out for (its default
// window of 8000 x 8000 less the frame); at any other size it scales as a whole.
inline constexpr int kMazeDesignWidth = 7880;
inline constexpr int kMazeDesignHeight = 7640;

class MazeScreen {
public:
    explicit MazeScreen(GameContext& ctx);

    // The town window, hidden while the party is in the maze and shown again
    // on every way back.
    void SetTownWindow(ui::Window* town) { town_ = town; }

    // Going down from the edge of town (the party placed at the entrance and
    // floor 1 loaded): the party rebuilt for the floor and the current group,
    // the view drawn, the maze shown over a hidden town.
    void Enter();
    // The roster screen's pick of a party left in the maze: the party taken
    // back into the maze (refused with a message when its place is outside
    // the maze), saved, shown, the maze music.
    void Resume(int picked);
    bool Showing() const { return window_.visible(); }

    // The exploring moves and turns (public for the event script and the
    // benchmarks): each runs the after-move sequence.
    void Toward();
    void Turn(int direction);
    // Redraws the view from the party's position and facing.
    void DrawMazeView();
    // CheckLanding: true when the party was lost and the game went to town.
    bool CheckLanding();

    // Where the next parts of the game plug in. Unset, no fight and no chest
    // starts and the camp casts nothing.
    // The event script after a step (moved) or a turn: the key of a fixed
    // fight, or 0. The maze's own script (PlayMazeEvent) unless replaced;
    // unset, no square acts.
    std::function<int(bool moved)> mazeEvent;
    // Starts a fight: the key of a fixed fight, 0 for a random encounter.
    std::function<void(int key)> startEncounter;
    // Opens the chest frame (MazePhase 3) after a won fight, for a chest of
    // that level.
    std::function<void(int chestLevel)> startChest;

    int MazeEvent(bool moved);
    // The maze's event script for the party's square, with what follows it in
    // the window: the view drawn after a move or a turn, the floor's music and
    // a save on a new floor, the party table after a trap or the healing
    // light, the wipe after a deadly trap, the town after the return to the
    // castle. Returns a fixed fight's key (its battle music set), or 0.
    int PlayMazeEvent(bool moved);
    void StartEncounter(int key);
    void StartChest(int chestLevel);

    // The chest's frame, for the chest's own screen side.
    struct ChestFrames {
        ui::Frame& fraTreasure;
        ui::ListBox& lstTreasure;
        ui::Label& lblTreasure;
        ui::Timer& tmrTreasure;
    };
    ChestFrames chestFrames() { return {fraTreasure_, lstTreasure_, lblTreasure_, tmrTreasure_}; }

    // The bodies of a party out of action stay where it fell; the town comes back.
    void ReturnDead();
    // The reorder window (E), also from a fight's command menu; `reorderClosed`
    // runs when it closes.
    void OpenReorder();
    std::function<void()> reorderClosed;

    // The fight's frames, for the fight's own screen side.
    struct FightFrames {
        ui::Frame& fraMonster;
        ui::ListBox& lstMonster;
        ui::Picture& picMonster;
        ui::Frame& fraCommand;
        ui::ListBox& lstCommand;
        ui::TextBox& txtSpell;
        ui::Frame& fraItem;
        ui::ListBox& lstItem;
        ui::Label& lblMsg2;
    };
    FightFrames fightFrames() {
        return {fraMonster_, lstMonster_, picMonster_, fraCommand_, lstCommand_,
                txtSpell_,   fraItem_,    lstItem_,    lblMsg2_};
    }

    int mazePhase() const { return mazePhase_; }
    void SetMazePhase(int phase) { mazePhase_ = phase; }

    ui::Window& window() { return window_; }
    ui::Grid& partyGrid() { return grdParty_; }
    ui::Canvas& view() { return picView_; }
    ui::TextBox& statusLine() { return txtMsg_; }
    ui::Label& moveMark() { return lblMove_; }

private:
    void Layout();
    void PlaceStatusLine();
    void LoadPlace();
    void SavePlace();
    // Shows the maze over the hidden town, exploring, with the music.
    void ShowOverTown();
    // Hides the maze and shows the town with the town's music.
    void BackToTown();
    void RefreshParty();

    // Keys and actions while exploring.
    void KeyDown(ui::KeyEvent& e);
    void KeyPress(ui::CharEvent& e);
    bool ExploringKeys() const;
    void Walk();
    void Open();
    void AfterMove(bool moved);
    void ShowMoveMark(bool forward, bool vertical);
    void ToggleMessages();
    void Inspect();
    void InspectBack();
    void Camp(int row);
    void Search();
    void Leave();
    void Closing(ui::CloseReason reason, bool& cancel);
    void StepEffects();

    // The reorder window.
    void MoveInOrder(int direction);
    void AcceptOrder();
    void CloseReorder();

    GameContext& ctx_;
    ui::Window window_;
    ui::Canvas& picView_;
    ui::TextBox& txtMsg_;
    ui::Grid& grdParty_;
    ui::Label& lblMove_;
    ui::Timer& tmrMove_;
    ui::Timer& tmr_;
    ui::Frame& fraReorder_;
    ui::ListBox& lstReorder_;
    ui::Label& lblUp_;
    ui::Label& lblDown_;
    ui::Label& lblOk_;
    // The chest's frame (its rules come with the chests).
    ui::Frame& fraTreasure_;
    ui::ListBox& lstTreasure_;
    ui::Label& lblTreasure_;
    ui::Timer& tmrTreasure_;
    // The fight's frames (their rules come with the fights).
    ui::Frame& fraMonster_;
    ui::ListBox& lstMonster_;
    ui::Picture& picMonster_;
    ui::Frame& fraCommand_;
    ui::ListBox& lstCommand_;
    ui::TextBox& txtSpell_;
    ui::Frame& fraItem_;
    ui::ListBox& lstItem_;
    ui::Label& lblMsg2_;

    ui::Window* town_ = nullptr;
    int mazePhase_ = mazephase::Exploring;
    std::vector<ViewShape> shapes_;
};

}  // namespace zar
