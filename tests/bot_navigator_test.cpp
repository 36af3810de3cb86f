// The bot's map and routes on the shipped world, walked by the game's own
// steps, turns and event script without fights: from the entrance, knowing
// only the squares it has stood on and the story's hints, the bot reaches
// every key in the order it fetches them and then the last fight.
#include <gtest/gtest.h>

#include <string>

#include "bot/navigator.h"
#include "core/event_squares.h"
#include "core/records.h"
#include "maze/event_rules.h"
#include "maze/maze_rules.h"
#include "support/shipped_world.h"

namespace zar {
namespace {

using bot::Goal;
using bot::Move;
using bot::Navigator;
using maze::EventKind;
using maze::EventSquare;

// Answers the stairs' and portals' questions as the bot's route wants them,
// the riddle with its answer, the merchant with his price, anything else no.
struct RouteTeller : Teller {
    const Move* move = nullptr;
    const GameState* s = nullptr;
    std::string lastQuestion;
    void Tell(const std::string&, const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string& question) override {
        lastQuestion = question;
        const EventSquare* row =
            maze::FindEvent(maze::EventSquares(), s->Floor, s->PartyX, s->PartyY, s->Facing, true);
        if (!row || !move || !move->stairs) return false;
        return (row->kind == EventKind::Stairs || row->kind == EventKind::Teleport ||
                row->kind == EventKind::Chute) &&
               move->to == bot::Place{row->to.floor, row->to.x, row->to.y};
    }
    std::string AskText(const std::string&, const std::string&, const std::string&) override {
        const EventSquare* row =
            maze::FindEvent(maze::EventSquares(), s->Floor, s->PartyX, s->PartyY, s->Facing, true);
        if (row && row->kind == EventKind::Riddle) return *row->answers.begin();
        return "10000000";
    }
    std::optional<int> ChooseMember(const std::string&) override { return 1; }
};

struct Walker {
    explicit Walker(const testing::ShippedWorld& world)
        : w(world, 1, 0, 0, facing::South) {
        teller.s = w.s.get();
        w.s->Roster[1].Luck = w.s->Roster[2].Luck = 0;  // the trap squares hurt nobody
        w.s->Roster[1].HP = w.s->Roster[1].MaxHP = 30000;
        w.s->Roster[2].HP = w.s->Roster[2].MaxHP = 30000;
    }

    void Event(bool moved) {
        const EventOutcome o = MazeEvent(*w.s, w.rng, teller, moved);
        ASSERT_FALSE(o.toCastle || o.wiped) << Where();
    }

    std::string Where() const {
        return "floor " + std::to_string(w.s->Floor) + " (" + std::to_string(w.s->PartyX) + ", " +
               std::to_string(w.s->PartyY) + ") facing " + std::to_string(w.s->Facing);
    }

    // Walks to the goal; the steps taken, or -1 when the route gave out.
    int WalkTo(const Goal& goal, int limit = 6000) {
        GameState& s = *w.s;
        for (int step = 0; step < limit; ++step) {
            nav.Look(s);
            if (bot::Place{s.Floor, s.PartyX, s.PartyY} == goal.at) return step;
            const std::vector<Move> route = nav.Route(s, goal);
            if (route.empty()) return -1;
            const Move move = route.front();
            teller.move = &move;
            for (int turns = 0; turns < 4 && s.Facing != move.facing; ++turns) {
                TurnParty(s, turn::Right);
                Event(false);
            }
            if (s.Facing != move.facing) continue;  // a turn moved or turned the party
            if (WallAhead(s) && !DoorAhead(s)) {
                ADD_FAILURE() << "the route walks into a wall at " << Where();
                return -1;
            }
            StepParty(s);
            Event(true);
            teller.move = nullptr;
        }
        return -1;
    }

    testing::EventWorld w;
    RouteTeller teller;
    Navigator nav;
};

const EventSquare& SourceOf(int key) {
    for (const EventSquare& row : maze::EventSquares()) {
        if (row.item == key &&
            (row.kind == EventKind::ItemFound || row.kind == EventKind::SearchItem ||
             row.kind == EventKind::FairyItem || row.kind == EventKind::Merchant ||
             row.kind == EventKind::Riddle)) {
            return row;
        }
    }
    ADD_FAILURE() << "no square gives key " << key;
    static const EventSquare none;
    return none;
}

TEST(BotNavigator, ReachesEveryKeyAndTheLastFightFromTheEntrance) {
    testing::ShippedWorld world;
    ASSERT_TRUE(world.loaded);
    Walker walker(world);
    GameState& s = *walker.w.s;
    s.Roster[1].Gold = 10'000'000;  // the merchant's price
    int total = 0;
    // The order the bot fetches them: floor by floor, the plate of floor 10
    // last.
    for (int key : {79, 175, 176, 174, 178, 177, 179}) {
        const EventSquare& row = SourceOf(key);
        const int facing = row.trigger == maze::Trigger::Facing ? row.facing : -1;
        const Goal goal{{row.floor, row.x0, row.y0}, facing};
        const int steps = walker.WalkTo(goal);
        ASSERT_GE(steps, 0) << "key " << key << ": stuck at " << walker.Where();
        total += steps;
        // The fairy shows herself now and then: turn on her square.
        for (int i = 0; i < 200 && !bot::Carries(s, key); ++i) {
            TurnParty(s, turn::Right);
            walker.Event(false);
        }
        EXPECT_TRUE(bot::Carries(s, key)) << "key " << key << " at " << walker.Where();
    }
    const EventSquare* last = nullptr;
    for (const EventSquare& row : maze::EventSquares()) {
        if (row.kind == EventKind::LastFight) last = &row;
    }
    ASSERT_NE(last, nullptr);
    const int steps = walker.WalkTo({{last->floor, last->x0, last->y0}, -1});
    ASSERT_GE(steps, 0) << "the last fight: stuck at " << walker.Where();
    EXPECT_EQ(walker.teller.lastQuestion, "ルイと戦いますか？");
    total += steps;
    std::printf("the keys and the last fight in %d steps\n", total);
}

}  // namespace
}  // namespace zar
