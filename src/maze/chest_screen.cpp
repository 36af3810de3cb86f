/*
 * Runs the chest menu inside the maze screen. The maze's startChest hook calls Start, which draws
 * a chest and switches the maze phase to Chest. A menu entry leads to ChooseMember, which takes
 * over the party table by setting pending_. MemberChosen then checks the member and runs Inspect,
 * Disba, Disarm or Trigger, all built on the chest rules. While pending_ is None, the party grid's
 * handlers pass through to the maze's saved ones. A shown trap name keeps the menu disabled until
 * tmrTreasure ticks; Leave and End return to exploring and save, while a wiped party goes to the
 * maze's ReturnDead.
 */
#include "maze/chest_screen.h"

#include <algorithm>
#include <string>

#include "dialogs/dialogs.h"
#include "music/music.h"
#include "screens/party_table.h"
#include "ui/keys.h"

namespace zar {

namespace {

// The Inspect entry is named apart because Inspect removes it and Start puts it back.
constexpr const char* kInspectEntry = "I)調べる";
constexpr const char* kEntries[] = {kInspectEntry, "D)ＤＩＳＢＡ", "P)罠を外す", "O)開ける",
                                    "L)立ち去る"};

// How long the trap's name stays shown.
constexpr int kNameShownMs = 1500;

}  // namespace

ChestScreen::ChestScreen(GameContext& ctx, MazeScreen& maze)
    : ctx_(ctx), maze_(maze), ui_(maze.chestFrames()) {
    // The maze starts each chest through this hook.
    maze_.startChest = [this](int chestLevel) { Start(chestLevel); };
    for (const char* entry : kEntries) ui_.lstTreasure.AddItem(entry);
    ui_.lblTreasure.SetVisible(false);
    ui_.lblTreasure.SetAlignment(ui::Align::Center);
    ui_.tmrTreasure.SetInterval(kNameShownMs);
    // One tick, 1500 ms after ShowName, hides the name and enables the menu again.
    ui_.tmrTreasure.onTick = [this] {
        ui_.lblTreasure.SetVisible(false);
        ui_.lblTreasure.SetCaption("");
        ui_.fraTreasure.SetEnabled(true);
        ui_.lstTreasure.SetEnabled(true);
        // The timer stops itself, so each name gets exactly one tick.
        ui_.tmrTreasure.SetRunning(false);
        // Focus returns to the menu only while the chest is still open and no member is being
        // chosen.
        if (maze_.mazePhase() == mazephase::Chest && pending_ == Action::None) {
            maze_.window().SetFocus(&ui_.lstTreasure);
        }
    };

    ui_.lstTreasure.onKeyDown = [this](ui::KeyEvent& e) { KeyDown(e); };
    ui_.lstTreasure.onKeyPress = [this](ui::CharEvent& e) {
        // Enter chooses the highlighted entry.
        if (e.ch == ui::ch::Enter) {
            e.ch = 0;
            Choose(ui_.lstTreasure.listIndex());
        } else if (e.ch == ui::ch::Esc || e.ch == ui::ch::Backspace) {
            e.ch = 0;
            Leave();
        } else {
            e.ch = 0;  // the letters were the key-down's
        }
    };
    // Releasing the mouse chooses whichever entry is highlighted by then.
    ui_.lstTreasure.onMouseUp = [this] { Choose(ui_.lstTreasure.listIndex()); };

    // While a member is to be chosen the party table is the chest's: a digit
    // (past the last row, the last), Enter or a click chooses; Esc or
    // Backspace go back to the menu. Otherwise it is the maze's.
    ui::Grid& grid = maze_.partyGrid();
    // The maze's handlers are saved here and called whenever the chest is not waiting for a
    // member.
    auto mazeKeyDown = grid.onKeyDown;
    auto mazeKeyPress = grid.onKeyPress;
    auto mazeClick = grid.onClick;
    grid.onKeyDown = [this, mazeKeyDown](ui::KeyEvent& e) {
        if (pending_ == Action::None) {
            if (mazeKeyDown) mazeKeyDown(e);
            return;
        }
        const ui::Grid& g = maze_.partyGrid();
        // Digits 1..kMaxPartySize are clamped to the last row: with 4 rows (0..3), the digit 6
        // chooses row 3.
        if (e.code >= ui::key::Digit0 + 1 && e.code <= ui::key::Digit0 + kMaxPartySize) {
            const int row = std::min(e.code - ui::key::Digit0, g.rows() - 1);
            e.code = 0;
            // Row 0 is never a member, so a table with a single row chooses nothing.
            if (row >= 1) MemberChosen(row);
        } else if (e.code == ui::key::Esc || e.code == ui::key::Backspace) {
            e.code = 0;  // its character goes back to the menu
        }
    };
    grid.onKeyPress = [this, mazeKeyPress](ui::CharEvent& e) {
        if (pending_ == Action::None) {
            if (mazeKeyPress) mazeKeyPress(e);
            return;
        }
        if (e.ch == ui::ch::Enter) {
            e.ch = 0;
            // Enter chooses the grid's current row.
            MemberChosen(maze_.partyGrid().row());
        } else if (e.ch == ui::ch::Esc || e.ch == ui::ch::Backspace) {
            e.ch = 0;
            BackToMenu();
        } else {
            e.ch = 0;
        }
    };
    grid.onClick = [this, mazeClick] {
        if (pending_ == Action::None) {
            if (mazeClick) mazeClick();
            return;
        }
        MemberChosen(maze_.partyGrid().row());
    };
}

void ChestScreen::Start(int chestLevel) {
    GameState& s = ctx_.state();
    // Inspect removes its entry, so each new chest puts it back at the top.
    if (ui_.lstTreasure.ItemText(0) != kInspectEntry) ui_.lstTreasure.InsertItem(0, kInspectEntry);
    chest_ = NewChest(s, ctx_.game.rng(), chestLevel);
    pending_ = Action::None;
    maze_.SetMazePhase(mazephase::Chest);
    ui_.tmrTreasure.SetRunning(false);
    ui_.lblTreasure.SetVisible(false);
    ui_.lblTreasure.SetCaption("");
    ui_.fraTreasure.SetEnabled(true);
    ui_.fraTreasure.SetVisible(true);
    ui_.lstTreasure.SetEnabled(true);
    ui_.lstTreasure.SetListIndex(0);
    // The party table is shown but stays disabled until a member is asked for.
    maze_.partyGrid().SetEnabled(false);
    maze_.partyGrid().SetVisible(true);
    maze_.window().SetFocus(&ui_.lstTreasure);
}

// A hot key selects its entry and chooses it; a letter with no entry does
// nothing.
void ChestScreen::KeyDown(ui::KeyEvent& e) {
    // Only the codes A..Z are hot keys; every other key passes through unchanged.
    if (e.code < ui::key::A || e.code > ui::key::A + 25) return;
    const char letter = static_cast<char>(e.code);
    e.code = 0;
    for (int i = 0; i < ui_.lstTreasure.count(); ++i) {
        if (ui_.lstTreasure.ItemText(i).front() == letter) {
            ui_.lstTreasure.SetListIndex(i);
            Choose(i);
            return;
        }
    }
}

void ChestScreen::Choose(int line) {
    // Choices are ignored outside the chest phase and while a member is being chosen.
    if (maze_.mazePhase() != mazephase::Chest || pending_ != Action::None) return;
    const std::string& text = ui_.lstTreasure.ItemText(line);
    if (text.empty()) return;
    switch (text.front()) {
    case 'I':
        ChooseMember(Action::Inspect);
        break;
    case 'D':
        ChooseMember(Action::Disba);
        break;
    case 'P':
        ChooseMember(Action::Disarm);
        break;
    case 'O':
        ChooseMember(Action::Open);
        break;
    case 'L':
        Leave();
        break;
    default:
        break;
    }
}

// The chest is left unopened; what the fight brought is kept.
void ChestScreen::Leave() {
    GameState& s = ctx_.state();
    ui_.tmrTreasure.SetRunning(false);
    ui_.fraTreasure.SetVisible(false);
    // The party table stays shown only if the status line is.
    maze_.partyGrid().SetVisible(maze_.statusLine().visible());
    maze_.partyGrid().SetEnabled(false);
    maze_.SetMazePhase(mazephase::Exploring);
    ctx_.music.PlayScene(s.MazeMusic);
    maze_.window().SetFocus(nullptr);
    ctx_.game.Save();
}

void ChestScreen::ChooseMember(Action action) {
    ui::Grid& grid = maze_.partyGrid();
    pending_ = action;
    grid.SetVisible(true);
    grid.SetEnabled(true);
    // Row 0 is not a member, so the highlight moves to the first member row when one exists.
    if (grid.row() < 1 && grid.rows() > 1) grid.SetRow(1);
    ui_.lstTreasure.SetEnabled(false);
    maze_.window().SetFocus(&grid);
}

void ChestScreen::BackToMenu() {
    pending_ = Action::None;
    maze_.partyGrid().SetEnabled(false);
    // While a name is showing the menu stays disabled; the timer's tick enables it again.
    if (!ui_.tmrTreasure.running()) ui_.lstTreasure.SetEnabled(true);
    maze_.window().SetFocus(&ui_.lstTreasure);
}

void ChestScreen::MemberChosen(int row) {
    GameState& s = ctx_.state();
    ui::Grid& grid = maze_.partyGrid();
    // Rows outside the table's members are ignored.
    if (row < 1 || row >= grid.rows()) return;
    const int index = grid.RowData(row);
    const CharacterRecord* c = s.RosterEntry(index);
    // The row data is a roster index; empty or erased records are ignored.
    if (index < 1 || c == nullptr || c->Id <= 0) return;
    grid.SetRow(row);
    // The action is copied before pending_ is cleared. Clearing it lets the grid's handlers go
    // back to the maze's and lets the timer's tick refocus the menu.
    const Action action = pending_;
    // SheetCharacter carries the chosen member to Inspect, Disba, Disarm and Trigger, which read
    // it back.
    s.SheetCharacter = static_cast<int16_t>(index);
    if (!CanActOnChest(*c)) {
        ctx_.dialogs.Tell("", "無理だ");
        BackToMenu();
        return;
    }
    pending_ = Action::None;
    switch (action) {
    case Action::Inspect:
        Inspect();
        break;
    case Action::Disba:
        Disba();
        break;
    case Action::Disarm:
        Disarm();
        break;
    case Action::Open:
        Trigger(true);
        break;
    case Action::None:
        break;
    }
}

// The name shows for a moment; the menu waits meanwhile.
void ChestScreen::ShowName(const std::string& name) {
    ui_.lblTreasure.SetCaption(name);
    ui_.lblTreasure.SetVisible(true);
    ui_.lstTreasure.SetEnabled(false);
    // Stopping the timer first means a timer that is already running starts its interval again.
    ui_.tmrTreasure.SetRunning(false);
    ui_.tmrTreasure.SetRunning(true);
    maze_.partyGrid().SetEnabled(false);
    maze_.window().SetFocus(nullptr);
}

// Each chest is inspected once.
void ChestScreen::Inspect() {
    GameState& s = ctx_.state();
    // With the entry removed the chest cannot be inspected twice, and the index returns to the new
    // first line.
    if (ui_.lstTreasure.ItemText(0) == kInspectEntry) ui_.lstTreasure.RemoveItem(0);
    ui_.lstTreasure.SetListIndex(0);
    const CharacterRecord* c = s.RosterEntry(s.SheetCharacter);
    // A failed inspection can set the trap off instead of showing a name.
    const Inspection seen = InspectChest(s, ctx_.game.rng(), chest_, *c);
    if (seen.sprung) {
        Trigger(true);
        return;
    }
    ShowName(seen.name);
}

void ChestScreen::Disba() {
    GameState& s = ctx_.state();
    CharacterRecord* c = s.RosterEntry(s.SheetCharacter);
    // Without the spell or a point to spend, a message is shown and the menu comes back for
    // another choice.
    if (CastDisba(s, *c)) {
        ShowName(chest_.ChestTrap.TrapName);
        return;
    }
    ctx_.dialogs.Tell("", "唱える力がありません");
    BackToMenu();
}

void ChestScreen::Disarm() {
    GameState& s = ctx_.state();
    // The name is asked for before any roll; an empty answer ends in BackToMenu.
    const std::string typed = ctx_.dialogs.AskText("罠を外す", "罠を入力して下さい");
    const CharacterRecord* c = s.RosterEntry(s.SheetCharacter);
    switch (DisarmChest(ctx_.game.rng(), chest_, *c, typed)) {
    case DisarmResult::Cancelled:
        BackToMenu();
        break;
    case DisarmResult::Sprung:
        Trigger(true);
        break;
    case DisarmResult::Disarmed:
        ctx_.dialogs.Tell("", "罠を外した");
        // A disarmed chest goes through Trigger without the trap, so only the loot follows.
        Trigger(false);
        break;
    case DisarmResult::Failed:
        ctx_.dialogs.Tell("", "罠を外すことができなかった");
        BackToMenu();
        break;
    }
}

void ChestScreen::Trigger(bool trapGoesOff) {
    GameState& s = ctx_.state();
    ui_.tmrTreasure.SetRunning(false);
    ui_.lblTreasure.SetVisible(false);
    const ChestEnd end =
        TriggerChestTrap(s, ctx_.game.rng(), ctx_.dialogs, chest_, s.SheetCharacter, trapGoesOff);
    if (end == ChestEnd::Looted) {
        End();
        return;
    }
    // Wiped out, or the lone opener erased: the party is mourned and the town
    // comes back, the bodies (if any) left where they fell.
    ui_.lstTreasure.SetEnabled(true);
    ui_.fraTreasure.SetVisible(false);
    maze_.partyGrid().SetEnabled(false);
    // The wipe-out music plays while the message shows, then the town music takes over before the
    // party returns.
    ctx_.music.PlayScene(kMusicWipedOut);
    ctx_.dialogs.Tell("", "パーティーは全滅した");
    ctx_.music.PlayScene(kMusicTown);
    maze_.ReturnDead();
}

void ChestScreen::End() {
    GameState& s = ctx_.state();
    ui::Grid& grid = maze_.partyGrid();
    ui_.lstTreasure.SetEnabled(true);
    ui_.fraTreasure.SetVisible(false);
    ctx_.music.PlayScene(s.MazeMusic);
    // The table is filled again because members may have dropped out or changed.
    FillPartyTable(grid, s, s.PartyCount());
    grid.SetEnabled(false);
    grid.SetRow(0);
    maze_.window().SetFocus(nullptr);
    grid.SetVisible(maze_.statusLine().visible());
    // The game is saved before the view is redrawn, and the phase changes back to exploring last
    // of all.
    ctx_.game.Save();
    maze_.DrawMazeView();
    maze_.SetMazePhase(mazephase::Exploring);
}

}  // namespace zar
