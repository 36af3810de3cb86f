// The camp's spells played by the real program headless on the maze world,
// whose first three cleric spells are made a healing, the position report and
// the return to the entrance: down through the hidden door, ベラ heals アルフ,
// tells where the party stands and takes it back to the entrance, without its
// gold; the script ends there and the party is left where it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/game_state.h"
#include "support/real_game.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;
using testing::RealGame;
using Lines = std::vector<std::string>;

TEST(CampProgram, HealTellThePlaceAndReturnToTheEntrance) {
    RealGame g("maze_walk");
    ASSERT_TRUE(g.ready);
    auto s = std::make_unique<GameState>();
    const fs::path player = g.game / kPlayerFileName;
    const fs::path world = g.game / kWorldFileName;
    ASSERT_TRUE(DecodeZar1(testing::ReadBytes(player), *s).complete);
    ASSERT_TRUE(DecodeZar2(testing::ReadBytes(world), *s).complete);
    for (int i : {1, 2}) {
        s->Roster[i].LocFloor = -1;
        s->Roster[i].PartySlot = static_cast<int16_t>(i);
        s->Roster[i].Gold = 50;
    }
    s->Roster[1].HP = 4;
    struct Change {
        int spell, effect, amount;
    } const changes[] = {{1, 7, 5}, {2, 3, 0}, {3, 14, 0}};
    for (const Change& c : changes) {
        SpellRecord& r = s->SpellTable[c.spell];
        r.Effect = static_cast<int16_t>(c.effect);
        r.Usage = spellusage::Combat | spellusage::Camp;
        r.AmountN = 0;
        r.AmountA = static_cast<int16_t>(c.amount);
    }
    testing::WriteBytes(player, EncodeZar1(*s));
    testing::WriteBytes(world, EncodeZar2(*s));

    ASSERT_EQ(g.Play("key Space\nwait 500\nkey E\nkey D\nkey Enter\n"
                     "key 2\n"
                     "key S\ntext ｄｉｏｓ\nkey Enter\nkey Enter\nkey Enter\n"
                     "key S\ntext ＢＡＤＩ\nkey Enter\nkey Enter\n"
                     "key S\ntext ｍｉｌｗａ\nkey Enter\nkey Enter\n"),
              0);
    EXPECT_EQ(
        g.told,
        (Lines{"input:呪文を入力して下さい", "choice:誰に？",
               "message:アルフは\n５ポイント回復した\n9/12", "input:呪文を入力して下さい",
               "message:パーティーは現在　南を向いています\n城から東に　０南に１\n地下１階にいます",
               "input:呪文を入力して下さい", "message:唱えた"}));
    auto saved = std::make_unique<GameState>();
    ASSERT_TRUE(DecodeZar1(testing::ReadBytes(player), *saved).complete);
    const CharacterRecord& alf = saved->Roster[1];
    const CharacterRecord& bela = saved->Roster[2];
    EXPECT_EQ(alf.HP, 9);
    EXPECT_EQ(bela.SpellPointsAt(school::Cleric, 1), 1);
    EXPECT_EQ(bela.SpellPointsAt(school::Cleric, 2), 1);
    for (const CharacterRecord* c : {&alf, &bela}) {
        EXPECT_EQ(c->LocFloor, 1);
        EXPECT_EQ(c->LocX, 0);
        EXPECT_EQ(c->LocY, 0);
        EXPECT_EQ(c->Gold, 0);
    }
}

}  // namespace
}  // namespace zar
