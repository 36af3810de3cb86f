// The maze script's table: which row fires where, and the script's own
// soundness (squares inside the maze, stairs that lead back).
#include "core/event_squares.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zar::maze {
namespace {

TEST(EventSquaresTest, TheScriptIsSound) { EXPECT_TRUE(ScriptProblems(EventSquares()).empty()); }

TEST(EventSquaresTest, FirstMatchWinsAndTriggersFollowMovesAndFacings) {
    auto rows = EventSquares();
    struct Case {
        int floor, x, y, facing;
        bool moved;
        EventKind want;  // Message with want_none = true means no row
        bool none;
    };
    const Case cases[] = {
        {9, 5, 11, 0, true, EventKind::Teleport, false},  // before the spinner area
        {9, 6, 11, 0, true, EventKind::RandomSpinner, false},
        {9, 10, 11, 0, true, EventKind::Teleport, false},     // the (10, y) column
        {9, 6, 11, 0, false, EventKind::Message, true},       // a turn does not spin
        {5, 9, 6, 2, true, EventKind::RandomSpinner, false},  // on the grid of three
        {5, 8, 6, 2, true, EventKind::Message, true},         // between its squares
        {1, 3, 1, 0, false, EventKind::Message, false},       // facing N: a turn fires
        {1, 3, 1, 1, true, EventKind::Message, true},         // facing E: nothing
        {9, 9, 18, 1, true, EventKind::Message, false},       // step facing E
        {9, 9, 18, 1, false, EventKind::Message, true},       // turn facing E: nothing
        {10, 6, 0, 3, false, EventKind::Teleport, false},     // any
        {11, 14, 19, 0, true, EventKind::Fight, false},
        {11, 4, 1, 0, true, EventKind::LastFight, false},   // the throne: a step north
        {11, 4, 1, 0, false, EventKind::Message, true},     // turning north there: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "floor " << c.floor << " (" << c.x << ", " << c.y
                                          << ") facing " << c.facing << " moved " << c.moved);
        const EventSquare* row = FindEvent(rows, c.floor, c.x, c.y, c.facing, c.moved);
        if (c.none) {
            EXPECT_EQ(row, nullptr);
        } else {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->kind, c.want);
        }
    }
    const EventSquare* back = FindEvent(rows, 9, 5, 11, 0, true);
    EXPECT_EQ(back->to.x, 10);
    EXPECT_EQ(back->to.y, 10);
}

TEST(EventSquaresTest, StringEntriesCoverRunsAndTitles) {
    const EventSquare* merchant = FindEvent(EventSquares(), 1, 17, 8, 0, true);
    ASSERT_NE(merchant, nullptr);
    std::vector<int> want;
    for (int n = 27; n <= 39; ++n) want.push_back(n);
    want.push_back(101);
    EXPECT_EQ(StringEntriesOf(*merchant), want);
}

TEST(EventSquaresTest, UnpairedStairsAndOutsideSquaresAreProblems) {
    const EventSquare rows[] = {
        {.floor = 1, .x0 = 2, .y0 = 2, .kind = EventKind::Stairs, .to = {2, 5, 5}},
        {.floor = 2, .x0 = 5, .y0 = 5, .kind = EventKind::Stairs, .to = {1, 3, 3}, .up = true},
        {.floor = 3, .x0 = 19, .y0 = 0, .x1 = 20, .kind = EventKind::Trap},
        {.floor = 3, .x0 = 1, .y0 = 1, .kind = EventKind::Teleport, .to = {12, 0, 0}},
    };
    std::vector<std::string> problems = ScriptProblems(rows);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("floor 1 (2, 2): its stairs arrive on the stairs of floor 2 "
                               "(5, 5), which lead to floor 1 (3, 3) instead of back"),
              std::string::npos)
        << problems[0];
    EXPECT_NE(problems[1].find("floor 3 x 19..20 y 0: the squares lie outside the maze"),
              std::string::npos)
        << problems[1];
    EXPECT_NE(problems[2].find("floor 3 (1, 1): the destination lies outside the maze"),
              std::string::npos)
        << problems[2];
}

}  // namespace
}  // namespace zar::maze
