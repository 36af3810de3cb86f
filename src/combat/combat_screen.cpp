/*
 * Runs the fight inside the maze window: it lays out the monster, command, item and spell
 * controls, gathers one command per party member, and hands each round to the combat rules. An
 * encounter starts in StartEncounter, which rolls the foes and the opening. FillMenu then walks
 * fight_.InputSlot from member to member; a command may need a monster group, a party member or no
 * target before the slot moves on, and Start runs PartyRound. AfterRound sends the result to Won,
 * Wiped or the next round of input. fight_ holds the act table, and menu_ mirrors the command
 * list. choosingMember_ lets the fight borrow the maze's party grid, and dropPress_ swallows a
 * leftover key press. Each step that applies rules builds a fresh Combat with MakeCombat.
 */
#include "combat/combat_screen.h"

#include <algorithm>
#include <cstdlib>

#include "combat/action_rules.h"
#include "core/rules.h"
#include "core/text_format.h"
#include "dialogs/dialogs.h"
#include "maze/chest_rules.h"
#include "music/music.h"
#include "screens/party_table.h"
#include "ui/keys.h"

namespace zar {

namespace {

// The party table's state column.
constexpr int kStateColumn = 6;
// The character sheet opened from a fight.
constexpr int kSheetMode = 0;

}  // namespace

CombatScreen::CombatScreen(GameContext& ctx, MazeScreen& maze)
    : ctx_(ctx), maze_(maze), ui_(maze.fightFrames()), teller_(&ctx.dialogs) {
    // The maze calls this hook when its walk triggers an encounter; StartEncounter ignores it
    // unless the maze is showing and exploring.
    maze_.startEncounter = [this](int key) { StartEncounter(key); };

    // The monster frame across the top, the commands at the right, the party
    // table below them.
    // The monster lines are padded for a type of ten points.
    const int margin = 120;
    // The command frame is 3600 wide with its right edge one margin in from the design width; the
    // item frame takes the same size at the left margin, so both sit on the row at 2160.
    const int commandLeft = kMazeDesignWidth - margin - 3600;
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &ui_.lstMonster, &ui_.lstCommand, &ui_.lstItem, &ui_.txtSpell, &ui_.lblMsg2}) {
        ui::Font font = c->font();
        font.points = 10;
        c->SetFont(font);
    }
    ui_.fraCommand.Move(commandLeft, 2160, 3600, 2640);
    ui_.lstCommand.Move(120, 300, 3360, 2220);
    ui_.txtSpell.Move(120, 1000, 3360, 360);
    // The prompt label is placed from the command frame's own corner (commandLeft, 2160) plus an
    // offset, while the list and the spell box take small coordinates inside their frames.
    ui_.lblMsg2.Move(commandLeft + 120, 2160 + 560, 3360, 360);
    ui_.fraItem.Move(margin, 2160, 3600, 2640);
    ui_.lstItem.Move(120, 300, 3360, 2220);
    ui_.fraMonster.SetCaption("");
    ui_.lblMsg2.SetCaption("呪文を入力して下さい");

    // The command menu: a hot key selects its entry and carries it out,
    // Enter or a click carries out the selected one, Esc or Backspace step back.
    ui_.lstCommand.onKeyDown = [this](ui::KeyEvent& e) { HotKey(e); };
    ui_.lstCommand.onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch == ui::ch::Enter) {
            // Clearing the character consumes the key so the list does no default handling of it.
            e.ch = 0;
            Perform(ui_.lstCommand.listIndex());
        } else if (e.ch == ui::ch::Esc || e.ch == ui::ch::Backspace) {
            e.ch = 0;
            // Stepping back never goes below the first member. The menu is rebuilt with Forward,
            // unlike the Back command, which passes Backward.
            if (fight_.InputSlot > 1) --fight_.InputSlot;
            FillMenu(Direction::Forward);
        }
    };
    ui_.lstCommand.onMouseUp = [this] { Perform(ui_.lstCommand.listIndex()); };
    ui_.lstCommand.onLostFocus = [this] { ui_.lstCommand.SetListIndex(-1); };

    // The monster list: the group for a fight, a dispel or a spell.
    ui_.lstMonster.onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch == ui::ch::Enter) {
            e.ch = 0;
            // The group under the cursor becomes the acting member's target, and input moves to
            // the next member.
            GroupChosen();
        } else if (e.ch == ui::ch::Esc || e.ch == ui::ch::Backspace) {
            e.ch = 0;
            BackToCommands();
        }
    };
    ui_.lstMonster.onMouseUp = [this] { GroupChosen(); };
    ui_.lstMonster.onLostFocus = [this] { ui_.lstMonster.SetListIndex(-1); };

    // The item list.
    ui_.lstItem.onKeyPress = [this](ui::CharEvent& e) {
        if (e.ch == ui::ch::Enter) {
            e.ch = 0;
            ItemChosen();
        } else if (e.ch == ui::ch::Esc || e.ch == ui::ch::Backspace) {
            e.ch = 0;
            ui_.fraItem.SetVisible(false);
            BackToCommands();
        }
    };
    ui_.lstItem.onMouseUp = [this] { ItemChosen(); };

    // The spell entry box.
    ui_.txtSpell.onKeyDown = [this](ui::KeyEvent&) { dropPress_ = false; };
    ui_.txtSpell.onKeyPress = [this](ui::CharEvent& e) {
        if (dropPress_) {
            dropPress_ = false;
            e.ch = 0;
            return;
        }
        if (e.ch == ui::ch::Enter) {
            e.ch = 0;
            SpellTyped();
        } else if (e.ch == ui::ch::Esc) {
            e.ch = 0;
            ui_.txtSpell.SetVisible(false);
            ui_.lblMsg2.SetVisible(false);
            ui_.lstCommand.SetVisible(true);
            BackToCommands();
        }
    };

    // The party table chooses a member while a spell or item waits for one;
    // otherwise it is the maze's.
    ui::Grid& grid = maze_.partyGrid();
    // The maze's own handlers are kept so the grid behaves as before whenever no member is being
    // chosen.
    auto mazeKeyDown = grid.onKeyDown;
    auto mazeKeyPress = grid.onKeyPress;
    auto mazeClick = grid.onClick;
    grid.onKeyDown = [this, mazeKeyDown](ui::KeyEvent& e) {
        if (!choosingMember_) {
            if (mazeKeyDown) mazeKeyDown(e);
            return;
        }
        ui::Grid& g = maze_.partyGrid();
        // Row 0 is the header, so digit n picks row n, clamped to the last row. With three
        // members, rows() is 4 and pressing 6 picks row 3; a header-only grid clamps to 0 and
        // nothing is chosen.
        if (e.code >= ui::key::Digit0 + 1 && e.code <= ui::key::Digit0 + kMaxPartySize) {
            const int row = std::min(e.code - ui::key::Digit0, g.rows() - 1);
            e.code = 0;
            if (row >= 1) {
                g.SetRow(row);
                MemberChosen();
            }
        } else if (e.code == ui::key::Esc || e.code == ui::key::Backspace) {
            e.code = 0;
            choosingMember_ = false;
            g.SetEnabled(false);
            BackToCommands();
        }
    };
    grid.onKeyPress = [this, mazeKeyPress](ui::CharEvent& e) {
        if (!choosingMember_) {
            if (mazeKeyPress) mazeKeyPress(e);
            return;
        }
        if (e.ch == ui::ch::Enter) {
            e.ch = 0;
            MemberChosen();
        } else {
            // While a member is awaited, every other character is swallowed so the maze sees none
            // of them.
            e.ch = 0;
        }
    };
    grid.onClick = [this, mazeClick] {
        if (choosingMember_) {
            MemberChosen();
        } else if (mazeClick) {
            mazeClick();
        }
    };

    // A reorder from the first member's menu starts the choice over.
    maze_.reorderClosed = [this] {
        // After a reorder, the act table's member column is rebuilt in the new party order (0 for
        // empty slots), and input starts again at the first member.
        if (!Fighting()) return;
        GameState& s = ctx_.state();
        for (int p = 1; p <= kMaxPartySize; ++p) {
            fight_.SetAct(p, actcol::Member, p <= s.PartyCount() ? s.Party[p] : 0);
        }
        fight_.InputSlot = 1;
        maze_.partyGrid().SetVisible(true);
        ui_.fraCommand.SetEnabled(true);
        FillMenu(Direction::Forward);
    };
}

bool CombatScreen::Fighting() const {
    const int phase = maze_.mazePhase();
    // FightEnding is set while a round resolves, so it still counts as a fight.
    return phase == mazephase::Fighting || phase == mazephase::FightEnding;
}

Combat CombatScreen::MakeCombat() {
    FightHooks hooks;
    // These hooks let the rules play music, redraw the party table and hide the monster picture
    // without knowing the screen.
    hooks.playScene = [this](int slot) { ctx_.music.PlayScene(slot); };
    hooks.partyChanged = [this] {
        FillPartyTable(maze_.partyGrid(), ctx_.state(), ctx_.state().PartyCount());
    };
    hooks.hidePicture = [this] { HidePicture(); };
    return Combat{ctx_.state(), fight_, ctx_.game.rng(), *teller_, std::move(hooks)};
}

void CombatScreen::ShowMonsterList() {
    ui_.lstMonster.Clear();
    for (const MonsterLine& line : fight_.MonsterList)
        ui_.lstMonster.AddItem(line.text, line.group);
}

void CombatScreen::ShowPicture(const std::string& name) {
    ctx_.music.ShowConfiguredPicture(ui_.picMonster, name);
    Music::PlacePicture(maze_.window(), ui_.picMonster);
}

void CombatScreen::HidePicture() {
    ui_.picMonster.SetVisible(false);
    ui_.picMonster.ClearImage();
}

// --- The encounter ---------------------------------------------------------------

void CombatScreen::StartEncounter(int key) {
    if (!maze_.Showing() || maze_.mazePhase() != mazephase::Exploring) return;
    GameState& s = ctx_.state();
    Combat c = MakeCombat();
    ResetFight(fight_);
    fight_.Key = key;
    // Row 0 means no encounter here; the method returns before any music or message, so the phase
    // stays Exploring.
    const int row = EncounterRow(s, c.rng, key);
    if (row == 0) return;
    ctx_.music.PlayScene(kMusicEncounter);
    teller_->Tell("", "モンスターが現れた");
    RollGroups(c, row);
    ShowMonsterList();
    maze_.SetMazePhase(mazephase::Fighting);
    ReadyParty(c);

    ui_.fraMonster.SetVisible(true);
    ui_.fraMonster.SetEnabled(false);
    maze_.partyGrid().SetVisible(true);
    maze_.partyGrid().SetEnabled(false);
    // The picture is of the first monster of group 1.
    ShowPicture(fight_.Foes[1][0].Name);

    switch (RollOpening(c.rng)) {
    case Opening::MonstersFirst:
        teller_->Tell("", "モンスターの先制攻撃");
        ctx_.music.PlayScene(s.BattleMusic);
        maze_.SetMazePhase(mazephase::FightEnding);
        // The monsters' free round resolves at once; AfterRound then either ends the fight or
        // opens input.
        AfterRound(MonstersRound(c));
        return;
    case Opening::PartyFirst:
        teller_->Tell("", "パーティーの先制攻撃");
        fight_.PartyFirst = true;
        break;
    case Opening::Friendly:
        if (!teller_->AskYesNo("", "友好的な\n" + fight_.Foes[1][0].Name + "\n戦いますか？")) {
            // Declining a friendly group parts from it without a fight and returns quietly to the
            // maze.
            PartWithFriends(c);
            EndQuietly();
            return;
        }
        FightFriends(c);
        ctx_.music.PlayScene(s.BattleMusic);
        break;
    case Opening::Neither:
        ctx_.music.PlayScene(s.BattleMusic);
        break;
    }
    // Command input opens only if the monster frame is still showing after the opening.
    if (ui_.fraMonster.visible()) {
        fight_.InputSlot = 1;
        BeginInput();
    }
}

// --- Command input -----------------------------------------------------------------

void CombatScreen::BeginInput() {
    ui_.fraCommand.SetVisible(true);
    ui_.fraCommand.SetEnabled(true);
    ui_.lstCommand.SetVisible(true);
    ui_.txtSpell.SetVisible(false);
    ui_.lblMsg2.SetVisible(false);
    ui_.fraItem.SetVisible(false);
    ui_.fraMonster.SetEnabled(false);
    FillMenu(Direction::Forward);
}

void CombatScreen::FillMenu(Direction direction) {
    GameState& s = ctx_.state();
    // SetUpCommands picks the entries and caption for the current InputSlot, given the direction
    // of travel. The state cell is restored afterwards so it matches whatever slot that leaves.
    const CommandMenu menu = SetUpCommands(s, fight_, direction);
    // Slots past the party, such as the round's Start menu, have no table cell to restore.
    if (fight_.InputSlot <= s.PartyCount()) RestoreStateCell(fight_.InputSlot);
    // menu_ holds the Cmd of each list entry by position, which Perform and HotKey index into.
    menu_ = menu.entries;
    ui_.lstCommand.Clear();
    for (Cmd cmd : menu_) ui_.lstCommand.AddItem(CommandText(cmd), static_cast<int>(cmd));
    ui_.fraCommand.SetCaption(menu.caption);
    ui_.fraCommand.SetEnabled(true);
    ui_.lstCommand.SetVisible(true);
    maze_.window().SetFocus(&ui_.lstCommand);
    ui_.lstCommand.SetListIndex(0);
}

void CombatScreen::RestoreStateCell(int position) {
    const GameState& s = ctx_.state();
    const CharacterRecord* m = s.Member(position);
    if (!m) return;
    // A member's cell shows its status name when it has one, else its MaxHP as a number. This
    // replaces a command label written earlier.
    SetStateCell(position, m->Status != 0 ? StatusName(m->Status) : std::to_string(m->MaxHP));
}

void CombatScreen::SetStateCell(int position, const std::string& text) {
    ui::Grid& grid = maze_.partyGrid();
    // Row 0 is the header, and positions outside the grid are ignored.
    if (position >= 1 && position < grid.rows()) grid.SetCell(position, kStateColumn, text);
}

void CombatScreen::HotKey(ui::KeyEvent& e) {
    if (e.code < ui::key::A || e.code > ui::key::A + 25) return;
    // The key code is compared as a char with each entry's CommandKey letter.
    const char letter = static_cast<char>(e.code);
    e.code = 0;
    for (size_t i = 0; i < menu_.size(); ++i) {
        if (CommandKey(menu_[i]) != letter) continue;
        ui_.lstCommand.SetListIndex(static_cast<int>(i));
        // The spell box opens inside Perform, so the press of this same letter must not be typed
        // into it.
        if (menu_[i] == Cmd::Spell) dropPress_ = true;
        Perform(static_cast<int>(i));
        return;
    }
    // A key whose entry the menu does not hold chooses nothing.
    ui_.lstCommand.SetListIndex(0);
}

void CombatScreen::Perform(int entry) {
    // An index of -1 (the list loses focus) or any stale index just reselects the first entry.
    if (entry < 0 || entry >= static_cast<int>(menu_.size())) {
        ui_.lstCommand.SetListIndex(0);
        return;
    }
    GameState& s = ctx_.state();
    const int slot = fight_.InputSlot;
    switch (menu_[entry]) {
    case Cmd::Start:
        StartRound();
        break;
    case Cmd::Back:
        dropPress_ = false;
        if (fight_.InputSlot > 1) --fight_.InputSlot;
        FillMenu(Direction::Backward);
        break;
    case Cmd::Run:
        TryToFlee();
        break;
    case Cmd::Over:
        FillPartyTable(maze_.partyGrid(), s, s.PartyCount());
        // Redrawing the table clears every command label, and input restarts at the first member.
        fight_.InputSlot = 1;
        FillMenu(Direction::Forward);
        break;
    case Cmd::Fight:
        // The command is recorded now; InputSlot advances only once GroupChosen gets a group.
        fight_.SetAct(slot, actcol::Command, command::Fight);
        SetStateCell(slot, "戦う");
        ChooseGroup();
        break;
    case Cmd::Spell:
        // InputSlot stays put until SpellTyped hands the aim to AfterTarget.
        fight_.SetAct(slot, actcol::Command, command::Spell);
        ui_.lstCommand.SetVisible(false);
        ui_.lblMsg2.SetVisible(true);
        ui_.txtSpell.SetVisible(true);
        maze_.window().SetFocus(&ui_.txtSpell);
        ui_.txtSpell.SelectAll();
        break;
    case Cmd::Item: {
        dropPress_ = false;
        const CharacterRecord* m = s.Member(slot);
        const std::vector<ItemChoice> items = m ? UsableItems(s, *m) : std::vector<ItemChoice>{};
        // Without usable items no command is recorded, and the member stays on the menu.
        if (items.empty()) {
            teller_->Tell("", "使えるアイテムをもっていません");
            return;
        }
        fight_.SetAct(slot, actcol::Command, command::Item);
        ui_.lstItem.Clear();
        for (const ItemChoice& item : items) ui_.lstItem.AddItem(item.name, item.item);
        ui_.fraItem.SetCaption("どのアイテムを使いますか?");
        ui_.fraItem.SetVisible(true);
        ui_.fraCommand.SetEnabled(false);
        maze_.window().SetFocus(&ui_.lstItem);
        ui_.lstItem.SetListIndex(0);
        break;
    }
    case Cmd::Dispel:
        fight_.SetAct(slot, actcol::Command, command::Dispel);
        SetStateCell(slot, "呪いを解く");
        ChooseGroup();
        break;
    case Cmd::Parry:
        fight_.SetAct(slot, actcol::Command, command::Parry);
        SetStateCell(slot, "身を守る");
        // Parrying needs no target, so input moves straight to the next member.
        ++fight_.InputSlot;
        FillMenu(Direction::Forward);
        break;
    case Cmd::Reorder:
        ui_.fraCommand.SetEnabled(false);
        maze_.OpenReorder();
        break;
    case Cmd::Status:
        if (const CharacterRecord* m = s.Member(slot)) {
            s.ScreenMode = kSheetMode;
            // The sheet is opened by character Id, and focus returns to the command list when it
            // comes back.
            s.SheetCharacter = static_cast<int16_t>(m->Id);
            if (ctx_.openCharacterSheet) ctx_.openCharacterSheet();
            maze_.window().SetFocus(&ui_.lstCommand);
        }
        break;
    }
}

// --- Targets -----------------------------------------------------------------------

void CombatScreen::ChooseGroup() {
    ui_.fraMonster.SetEnabled(true);
    ui_.fraCommand.SetEnabled(false);
    maze_.window().SetFocus(&ui_.lstMonster);
    ui_.lstMonster.SetListIndex(0);
}

void CombatScreen::GroupChosen() {
    const int i = ui_.lstMonster.listIndex();
    if (i < 0 || i >= ui_.lstMonster.count()) return;
    // The item data is the MonsterLine group number, so the target column stores a group from 1 to
    // 9.
    fight_.SetAct(fight_.InputSlot, actcol::Target, ui_.lstMonster.ItemData(i));
    ++fight_.InputSlot;
    NextMember();
}

// Back to the command list without a target; the member keeps its place.
void CombatScreen::BackToCommands() {
    ui_.fraMonster.SetEnabled(false);
    ui_.fraCommand.SetEnabled(true);
    ui_.lstCommand.SetVisible(true);
    maze_.window().SetFocus(&ui_.lstCommand);
    ui_.lstCommand.SetListIndex(0);
}

void CombatScreen::NextMember() {
    ui_.fraMonster.SetEnabled(false);
    FillMenu(Direction::Forward);
}

void CombatScreen::ChooseMember() {
    maze_.SetMazePhase(mazephase::Fighting);
    ui_.fraCommand.SetEnabled(false);
    ui::Grid& grid = maze_.partyGrid();
    grid.SetVisible(true);
    grid.SetEnabled(true);
    choosingMember_ = true;
    maze_.window().SetFocus(&grid);
    if (grid.rows() > 1) grid.SetRow(1);
}

void CombatScreen::MemberChosen() {
    ui::Grid& grid = maze_.partyGrid();
    const int row = grid.row();
    if (row < 1 || row >= grid.rows()) return;
    // Column 1 holds the position as text; atoi turns it into n, and the target stores that
    // position's entry in the act table's member column.
    const int n = std::atoi(grid.Cell(row, 1).c_str());
    fight_.SetAct(fight_.InputSlot, actcol::Target, fight_.Act(n, actcol::Member));
    choosingMember_ = false;
    grid.SetEnabled(false);
    ++fight_.InputSlot;
    FillMenu(Direction::Forward);
}

void CombatScreen::AfterTarget(Aim aim) {
    switch (aim) {
    case Aim::Group:
        ChooseGroup();
        break;
    case Aim::Member:
        ChooseMember();
        break;
    case Aim::None:
        // Aim::None means the item or spell needs no target, so input advances as a parry does.
        ++fight_.InputSlot;
        FillMenu(Direction::Forward);
        break;
    }
}

void CombatScreen::ItemChosen() {
    const int i = ui_.lstItem.listIndex();
    if (i < 0 || i >= ui_.lstItem.count()) return;
    // ChooseItem records the item in the act table and reports what kind of target it needs.
    const Aim aim = ChooseItem(ctx_.state(), fight_, ui_.lstItem.ItemData(i));
    SetStateCell(fight_.InputSlot, "アイテム");
    ui_.fraItem.SetVisible(false);
    AfterTarget(aim);
}

void CombatScreen::SpellTyped() {
    const std::string typed = ui_.txtSpell.text();
    // The typed name is shown upper-cased in the state cell before ChooseSpell judges it.
    SetStateCell(fight_.InputSlot, UpperCase(typed));
    const Aim aim = ChooseSpell(ctx_.state(), fight_, typed);
    ui_.txtSpell.SetVisible(false);
    ui_.lblMsg2.SetVisible(false);
    ui_.lstCommand.SetVisible(true);
    AfterTarget(aim);
}

// --- The round ------------------------------------------------------------------------

void CombatScreen::StartRound() {
    ui_.fraCommand.SetVisible(false);
    maze_.window().SetFocus(nullptr);
    maze_.SetMazePhase(mazephase::FightEnding);
    Combat c = MakeCombat();
    AfterRound(PartyRound(c));
}

void CombatScreen::TryToFlee() {
    GameState& s = ctx_.state();
    maze_.statusLine().SetText(MazeStatusLine(s.PartyEffects));
    Combat c = MakeCombat();
    // A failed escape gives the monsters a round. A successful one puts the party back on its
    // previous square and saves.
    if (!FleeSucceeds(c)) {
        ui_.fraCommand.SetVisible(false);
        maze_.window().SetFocus(nullptr);
        maze_.SetMazePhase(mazephase::FightEnding);
        AfterRound(MonstersRound(c));
        return;
    }
    EndQuietly();
    s.PartyX = s.PrevX;
    s.PartyY = s.PrevY;
    maze_.DrawMazeView();
    ctx_.game.Save();
}

void CombatScreen::AfterRound(RoundEnd end) {
    switch (end) {
    case RoundEnd::Wiped:
        Wiped();
        return;
    case RoundEnd::Won:
        Won();
        return;
    case RoundEnd::NextInput:
        break;
    }
    ShowMonsterList();
    // The picture follows the first group still listed; an empty list gives an empty name.
    const int first = fight_.MonsterList.empty() ? 0 : fight_.MonsterList.front().group;
    ShowPicture(first >= 1 ? fight_.Foes[first][0].Name : std::string());
    BeginInput();
}

void CombatScreen::Won() {
    GameState& s = ctx_.state();
    maze_.statusLine().SetText(MazeStatusLine(s.PartyEffects));
    Combat c = MakeCombat();
    // Victory reports whether a chest follows. The chest's level comes from fight_.LevelSum and
    // fight_.FoesKilled, and when the maze's startChest hook is set, the chest takes over before
    // music, redraw and save.
    const bool chest = Victory(c);
    HideFightFrames();
    maze_.window().SetFocus(nullptr);
    if (chest && maze_.startChest) {
        maze_.StartChest(ChestLevelFor(fight_.LevelSum, fight_.FoesKilled));
        return;
    }
    ctx_.music.PlayScene(s.MazeMusic);
    maze_.DrawMazeView();
    ctx_.game.Save();
    // The party table stays shown only when the maze's status line is shown.
    maze_.partyGrid().SetVisible(maze_.statusLine().visible());
    maze_.SetMazePhase(mazephase::Exploring);
}

void CombatScreen::Wiped() {
    HidePicture();
    HideFightFrames();
    maze_.ReturnDead();
}

void CombatScreen::EndQuietly() {
    GameState& s = ctx_.state();
    HideFightFrames();
    maze_.SetMazePhase(mazephase::Exploring);
    EndEncounterQuietly(s);
    HidePicture();
    ctx_.music.PlayScene(s.MazeMusic);
    // RebuildParty redraws the table for the current floor and group, and its result becomes
    // PartySize.
    s.PartySize = RebuildParty(s, &maze_.partyGrid(), s.Floor, s.CurrentGroup);
    maze_.partyGrid().SetVisible(maze_.statusLine().visible());
    maze_.partyGrid().SetEnabled(false);
    maze_.window().SetFocus(nullptr);
    maze_.DrawMazeView();
}

void CombatScreen::HideFightFrames() {
    // Clearing both flags keeps a half-finished member choice or spell entry from leaking into the
    // maze or the next fight.
    choosingMember_ = false;
    dropPress_ = false;
    for (ui::Control* control : std::initializer_list<ui::Control*>{
             &ui_.fraMonster, &ui_.fraCommand, &ui_.fraItem, &ui_.lblMsg2, &ui_.txtSpell}) {
        control->SetVisible(false);
    }
    maze_.partyGrid().SetEnabled(false);
}

}  // namespace zar
