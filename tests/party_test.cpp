// The party table, rebuilding the party from the roster, returning to town,
// moving the party and loading a floor.
#include "core/party.h"
#include "screens/party_table.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace zar {
namespace {

// Builds a roster record with only the fields the party code reads here. The casts store floor,
// slot and status in 16-bit fields. Every character is a Good Fighter with 10 of 10 hit points, so
// the grid text the tests expect ("10", "Ｌ－Ｆｉｇ", "10 ") comes from these defaults.
CharacterRecord Character(int id, const std::string& name, int floor, int slot, int status = 0) {
    CharacterRecord c;
    c.Id = id;
    c.Name = name;
    c.LocFloor = static_cast<int16_t>(floor);
    c.PartySlot = static_cast<int16_t>(slot);
    c.Status = static_cast<int16_t>(status);
    c.Alignment = align::Good;
    c.Class = cls::Fighter;
    c.HP = c.MaxHP = 10;
    return c;
}

// Members are built in the order they are declared: window needs f.ui, grid lives in window, and s
// is taken from f, so reordering them would use unbuilt objects. SetUp formats the grid before
// each test. Put stores a record under its own Id, so a second Put with the same Id replaces the
// first.
class PartyTest : public ::testing::Test {
protected:
    testing::GameFixture f;
    ui::Window window{f.ui, "test"};
    ui::Grid& grid = window.Add<ui::Grid>("grdParty");
    GameState& s = f.state();

    void SetUp() override { SetupPartyGrid(grid); }
    void Put(const CharacterRecord& c) { s.Roster[c.Id] = c; }
};

// All three are on floor -1, which RebuildParty is asked for. Ids 7 and 3 both claim slot 1, but 3
// is asleep, so 7 leads, then 5 (slot 2), and 3 comes last. PartySlot is rewritten to match: 1, 2,
// 3. The grid gets a header row plus three rows, 4 in all.
TEST_F(PartyTest, AbleMembersFirstThenTheOnesWhoCannotAct) {
    Put(Character(3, "ねむり", -1, 1, status::Asleep));
    Put(Character(5, "ベータ", -1, 2));
    Put(Character(7, "アルファ", -1, 1));
    ASSERT_EQ(RebuildParty(s, &grid, -1, 0), 3);
    EXPECT_EQ(s.Party[1], 7);
    EXPECT_EQ(s.Party[2], 5);
    EXPECT_EQ(s.Party[3], 3);
    EXPECT_EQ(s.Roster[7].PartySlot, 1);
    EXPECT_EQ(s.Roster[5].PartySlot, 2);
    EXPECT_EQ(s.Roster[3].PartySlot, 3);
    ASSERT_EQ(grid.rows(), 4);
    ASSERT_EQ(grid.cols(), 7);  // an empty leading column, then NO .. Ｓｔａｔｅ
    EXPECT_EQ(grid.Cell(0, 1), "NO");
    EXPECT_EQ(grid.Cell(3, 1), "3");
    EXPECT_EQ(grid.Cell(3, 2), "ねむり");
    EXPECT_EQ(grid.Cell(3, 6), "眠っている");
    EXPECT_EQ(grid.Cell(1, 6), "10");  // MaxHP when no status
    EXPECT_EQ(grid.Cell(1, 3), "Ｌ－Ｆｉｇ");
    // The trailing space is the hit-point mark for a member neither regenerating nor poisoned (see
    // HitPointMarks).
    EXPECT_EQ(grid.Cell(1, 5), "10 ");
    // RowData holds the character id of each row, so row 2 holds id 5.
    EXPECT_EQ(grid.RowData(2), 5);
    EXPECT_TRUE(grid.redraw());
}

// Ids 2 to 8 get slots 9 - i, so 8 has slot 1 and 2 has slot 7. Only the first six roster entries
// (ids 2 to 7) are taken, before they are ordered by slot. So id 8 stays out despite its slot 1,
// and id 7, with slot 2, leads. Roster[1] has Id 0 and is skipped even though it claims slot 1.
TEST_F(PartyTest, TakesOnlyTheFirstSixAndNeverAFreeSlot) {
    CharacterRecord stale = Character(0, "", -1, 1);  // a free slot with stale values
    s.Roster[1] = stale;
    for (int i = 2; i <= 8; ++i) Put(Character(i, "m" + std::to_string(i), -1, 9 - i));
    ASSERT_EQ(RebuildParty(s, &grid, -1, 0), 6);
    for (int p = 1; p <= 6; ++p) EXPECT_NE(s.Party[p], 8) << p;  // the seventh stays out
    EXPECT_EQ(s.Party[1], 7);  // PartySlot 2 is the lowest among the six taken
    EXPECT_EQ(s.Roster[1].Id, 0);
}

TEST_F(PartyTest, NobodyLeavesTheGridRedrawing) {
    EXPECT_EQ(RebuildParty(s, &grid, -1, 0), 0);
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_TRUE(grid.redraw());
}

// "+" needs regen and no poison, "-" needs poison and no regen; with both or neither the mark is a
// space. The records are built bare, so every other field keeps its default.
TEST_F(PartyTest, HitPointMarks) {
    struct Case {
        int status, regen;
        const char* shown;
    } cases[] = {
        {0, 1, "12+"}, {status::Poisoned, 0, "12-"}, {status::Poisoned, 1, "12 "}, {0, 0, "12 "},
    };
    for (const Case& c : cases) {
        CharacterRecord r;
        r.HP = 12;
        r.Status = static_cast<int16_t>(c.status);
        r.Regen = static_cast<int16_t>(c.regen);
        EXPECT_EQ(PartyGridHitPoints(r), c.shown);
    }
}

// Lost and dead: erased to match the empty Roster[0]. Poisoned and afraid: statuses cleared. Dead
// only: kept on the roster but sent to town (LocFloor 0) and dropped from the party. This leaves a
// party of one, id 2. Party effects are cleared and the game folder's ZAR1.DAT is written.
TEST_F(PartyTest, ReturningToTown) {
    f.ctx.townPartyGrid = &grid;
    Put(Character(1, "きえた", -1, 1, status::Lost | status::Dead));
    Put(Character(2, "どく", -1, 2, status::Poisoned | status::Afraid));
    Put(Character(3, "しんだ", -1, 3, status::Dead));
    s.PartyEffects = effect::ArmourBy5;
    ReturnToTown(f.ctx);
    EXPECT_EQ(s.Roster[1], s.Roster[0]);  // erased for good
    EXPECT_EQ(s.Roster[2].Status, 0);
    EXPECT_EQ(s.Roster[3].LocFloor, 0);  // out of the party, in town
    EXPECT_EQ(s.PartySize, 1);
    EXPECT_EQ(s.Party[1], 2);
    EXPECT_EQ(s.PartyEffects, 0);
    EXPECT_EQ(f.media.openPath(), "");  // no town music configured: silence
    EXPECT_TRUE(std::filesystem::exists(f.temp / "game" / "ZAR1.DAT"));
}

// Wall values are set through MazeWalls as (floor, y, x) but read back from FloorWalls.at(x, y)
// after the move. Encounter rows 5 and 9 list floor 11 in column 2, so they become the floor's
// rows 1 and 2 in table order, with their column-1 values 40 and 41. MoveParty takes floor, x,
// then y, as PrevX 4 and LocY 3 show, and updates each party member's location.
TEST_F(PartyTest, MovingThePartyAndLoadingAFloor) {
    s.MazeWalls(11, 3, 4) = 9;  // floor 11, y 3, x 4
    s.EncounterTable(5, 1) = 40;
    s.EncounterTable(5, 2) = 11;
    s.EncounterTable(9, 1) = 41;
    s.EncounterTable(9, 2) = 11;
    s.EncounterTable(0, 2) = 11;  // row 0 is never listed
    Put(Character(4, "ひとり", 1, 1));
    s.Party[1] = 4;
    s.PartySize = 1;
    int drawn = 0;
    f.ctx.drawMazeView = [&] { ++drawn; };
    MoveParty(f.ctx, 11, 4, 3);
    EXPECT_EQ(s.Floor, 11);
    EXPECT_EQ(s.MazeMusic, 11);
    EXPECT_EQ(s.FloorWalls.at(4, 3), 9);
    EXPECT_EQ(s.FloorEncounterCount, 2);
    EXPECT_EQ(s.FloorEncounterRows[1], 40);
    EXPECT_EQ(s.FloorEncounterRows[2], 41);
    EXPECT_EQ(s.PrevX, 4);
    EXPECT_EQ(s.Roster[4].LocFloor, 11);
    EXPECT_EQ(s.Roster[4].LocY, 3);
    EXPECT_EQ(drawn, 1);
    // Loading a floor alone sets its music: floor 2 gives 10 where floor 11 gave 11.
    s.Floor = 2;
    LoadFloor(s);
    EXPECT_EQ(s.MazeMusic, 10);
}

}  // namespace
}  // namespace zar
