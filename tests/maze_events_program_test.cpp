// The real program plays tests/scripts/maze_events.txt headless on the
// shipped world: down the stairs of floor 1 past a sign and a spinner, the
// key of floor 2 found by not searching, through the fairy's door to floor 6
// and back, up the stairs and out to the castle. The transcript holds every
// text in order; the saved file holds the key and the party back in town.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/game_state.h"
#include "core/random.h"
#include "core/strings.h"
#include "maze/maze_rules.h"
#include "support/real_game.h"

namespace zar {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

Lines Entries(int a, int b = 0) {
    Lines out;
    for (int n = a; n <= std::max(a, b); ++n) out.push_back("message:" + StringTable(n));
    return out;
}
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(MazeEventsProgram, DownAndAroundAndBackToTheCastle) {
    // The seed of the script meets no monster on the way (one draw a move).
    Random draws(5454);
    for (int i = 0; i < 400; ++i) ASSERT_FALSE(EncounterDrawn(draws)) << i;

    testing::RealGame g("../../content");
    ASSERT_TRUE(g.ready);
    const fs::path player = g.game / kPlayerFileName;
    {
        auto s = std::make_unique<GameState>();
        ASSERT_TRUE(DecodeZar1(testing::ReadBytes(player), *s).complete);
        const char* const names[] = {"アルフ", "ベラ", "カイ"};
        for (int i = 1; i <= 3; ++i) {
            CharacterRecord& c = s->Roster[i];
            c.Id = i;
            c.Name = names[i - 1];
            c.Level = 1;
            c.Race = 1;
            c.Class = 1;
            c.Alignment = 1;
            c.Sex = 1;
            c.Age = 18;
            c.HP = c.MaxHP = 20;
            c.Luck = 10;
            c.BaseAC = 10;
            c.AC = 10;
            c.LocFloor = i <= 2 ? -1 : 0;
            c.PartySlot = static_cast<int16_t>(i <= 2 ? i : 0);
        }
        s->Roster[3].Items[0] = 176;
        s->Roster[3].ItemFlags[0] = 0x20;
        testing::WriteBytes(player, EncodeZar1(*s));
    }

    std::ifstream file(fs::path(ZAR_SOURCE_DIR) / "tests/scripts/maze_events.txt");
    std::stringstream script;
    script << file.rdbuf();
    ASSERT_EQ(g.Play(script.str()), 0);

    const Lines expected =
        Entries(6, 10) + Lines{"question:下る階段がある\n下がりますか？"} + Entries(70, 72) +
        Lines{"question:" + StringTable(300), "message:探すつもりはなかったのだが・・・・",
              "message:アルフは\n古びた鍵を手に入れた"} +
        Entries(90) + Lines{"question:" + StringTable(300)} + Entries(91) +
        Lines{"message:いってらっしゃ～い"} + Entries(90) + Lines{"question:" + StringTable(300)} +
        Entries(91) +
        Lines{"message:まったねぇ～ん", "question:上る階段がある\n上がりますか？",
              "question:城へ戻りますか？"};
    EXPECT_EQ(g.told, expected);

    auto saved = std::make_unique<GameState>();
    ASSERT_TRUE(DecodeZar1(testing::ReadBytes(player), *saved).complete);
    const CharacterRecord& alf = saved->Roster[1];
    EXPECT_EQ(alf.Items[0], 175);
    EXPECT_EQ(alf.ItemFlags[0], 0x20);
    for (int i : {1, 2}) {
        const CharacterRecord& c = saved->Roster[i];
        EXPECT_EQ(c.LocX, 0) << i;
        EXPECT_EQ(c.LocY, 0) << i;
        EXPECT_EQ(c.AC, c.BaseAC) << i;
        EXPECT_LE(c.LocFloor, 0) << i;  // in town; closing it dissolves the party
    }
    EXPECT_EQ(saved->Roster[3].Items[0], 176);
}

}  // namespace
}  // namespace zar
