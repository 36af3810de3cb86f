/*
 * Fills the party table from GameState and wraps the core party moves with their screen effects.
 * SetupPartyGrid prepares an empty table, and FillPartyTable redraws it from Party[1..count]. The
 * RebuildParty overload calls FillPartyTable after the core rebuild, and ReturnToTown uses that
 * overload with the town's grid. MoveParty redraws the maze view only when the maze screen has set
 * drawMazeView.
 */
#include "screens/party_table.h"

#include "core/party.h"
#include "core/rules.h"
#include "music/music.h"

namespace zar {

const char* const kPartyGridFormat =
    "|<NO|<Ｎａｍｅ                 |<Ｃｌａｓｓ  |>ＡＣ |>Ｈ・Ｐ  |>Ｓｔａｔｅ　";

void SetupPartyGrid(ui::Grid& grid) {
    ui::Font font = grid.font();
    font.points = 10;
    grid.SetFont(font);
    grid.SetRedraw(false);
    grid.SetRows(1);
    grid.Clear();
    grid.SetFormat(kPartyGridFormat);
    grid.SetRedraw(true);
}

std::string PartyGridHitPoints(const CharacterRecord& c) {
    const bool poisoned = (c.Status & status::Poisoned) != 0;
    // Poisoned with Regen 0 gives "-"; not poisoned with Regen 2 gives "+"; poisoned with Regen 1,
    // or not poisoned with Regen 0, gives " ".
    const char* mark = !poisoned && c.Regen > 0 ? "+" : poisoned && c.Regen < 1 ? "-" : " ";
    return std::to_string(c.HP) + mark;
}

void FillPartyTable(ui::Grid& grid, const GameState& state, int count) {
    grid.SetRedraw(false);
    grid.SetRows(1);
    // The table first shrinks to the header row and then grows to count + 1 rows, so with count 0
    // only the header is left.
    grid.SetRows(count + 1);
    // Column 0 is the table's empty leading column; NO is column 1, the hit
    // points column 5 and the state column 6.
    for (int row = 1; row <= count; ++row) {
        const int index = state.Party[row];
        const CharacterRecord* c = state.RosterEntry(index);
        // A party slot whose roster index has no entry stays a blank row, but it is still counted.
        if (!c) continue;
        grid.SetCell(row, 1, std::to_string(row));
        grid.SetCell(row, 2, c->Name);
        grid.SetCell(row, 3, ClassLabel(c->Alignment, c->Class));
        grid.SetCell(row, 4, std::to_string(c->AC));
        grid.SetCell(row, 5, PartyGridHitPoints(*c));
        grid.SetCell(row, 6, c->Status != 0 ? StatusName(c->Status) : std::to_string(c->MaxHP));
        // The row's data is the roster index, not the party slot, so a pick maps straight back to
        // the roster.
        grid.SetRowData(row, index);
    }
    grid.SetRedraw(true);
}

int RebuildParty(GameState& state, ui::Grid* grid, int floor, int group) {
    const int count = RebuildParty(state, floor, group);
    if (grid) FillPartyTable(*grid, state, count);
    return count;
}

void ReturnToTown(GameContext& ctx) {
    GameState& s = ctx.state();
    BringPartyToTown(s);
    ctx.music.PlayScene(2);
    ctx.game.Save();
    s.PartySize = RebuildParty(s, ctx.townPartyGrid, -1, s.CurrentGroup);
}

void MoveParty(GameContext& ctx, int floor, int x, int y) {
    MoveParty(ctx.state(), floor, x, y);
    if (ctx.drawMazeView) ctx.drawMazeView();
}

}  // namespace zar
