// The camp's spells played by the real program headless on the maze world,
// whose first three cleric spells are made a healing, the position report and
// the return to the entrance: down through the hidden door, ベラ heals アルフ,
// tells where the party stands and takes it back to the entrance, without its
// gold; the script ends there and the party is left where it stands. Also the
// teleport spell cast into the moat and the sky.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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

// The maze world's game folder of `g` with アルフ and ベラ in the party in
// town, changed by `change` (both data files written back).
void PartyInTown(RealGame& g, const std::function<void(GameState&)>& change) {
    ASSERT_TRUE(g.ready);
    auto s = std::make_unique<GameState>();
    const fs::path player = g.game / kPlayerFileName;
    const fs::path world = g.game / kWorldFileName;
    ASSERT_TRUE(DecodeZar1(testing::ReadBytes(player), *s).complete);
    ASSERT_TRUE(DecodeZar2(testing::ReadBytes(world), *s).complete);
    for (int i : {1, 2}) {
        s->Roster[i].LocFloor = -1;
        s->Roster[i].PartySlot = static_cast<int16_t>(i);
    }
    change(*s);
    testing::WriteBytes(player, EncodeZar1(*s));
    testing::WriteBytes(world, EncodeZar2(*s));
}

TEST(CampProgram, HealTellThePlaceAndReturnToTheEntrance) {
    RealGame g("maze_walk");
    PartyInTown(g, [](GameState& s) {
        for (int i : {1, 2}) s.Roster[i].Gold = 50;
        s.Roster[1].HP = 4;
        struct Change {
            int spell, effect, amount;
        } const changes[] = {{1, 7, 5}, {2, 3, 0}, {3, 14, 0}};
        for (const Change& c : changes) {
            SpellRecord& r = s.SpellTable[c.spell];
            r.Effect = static_cast<int16_t>(c.effect);
            r.Usage = spellusage::Combat | spellusage::Camp;
            r.AmountN = 0;
            r.AmountA = static_cast<int16_t>(c.amount);
        }
    });
    const fs::path player = g.game / kPlayerFileName;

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

// The teleport cast in camp above the maze: one floor up is the castle's moat,
// two the sky above it; either way the maze's landing check finds the party
// dead, and the town takes the player back with the bodies brought home.
TEST(CampProgram, TeleportIntoTheMoatOrTheSky) {
    struct Case {
        const char* floors;
        const char* told;
    } const cases[] = {
        {"-1", "message:パーティーは城の堀の水中に実体化した\n\n最近，泳ぎは上手くなったかい？"},
        {"-2", "message:パーティーは城の遥か上空に実体化し、重力に逆らうことができなかった\n\n"
               "う～ん、空が飛べたら良かったのにねぇ～"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floors);
        RealGame g("maze_walk");
        PartyInTown(g, [](GameState& s) {
            s.SpellTable[1].Effect = 17;
            s.SpellTable[1].Usage = spellusage::Camp;
        });
        const fs::path player = g.game / kPlayerFileName;

        ASSERT_EQ(g.Play(std::string("key Space\nwait 500\nkey E\nkey D\nkey Enter\n"
                                     "key 2\nkey S\ntext ｄｉｏｓ\nkey Enter\ntext ") +
                         c.floors + "\nkey Enter\nkey Enter\nkey Enter\n"),
                  0);
        EXPECT_EQ(g.told, (Lines{"input:呪文を入力して下さい", c.told, "message:パーティーは全滅した"}));
        auto saved = std::make_unique<GameState>();
        ASSERT_TRUE(DecodeZar1(testing::ReadBytes(player), *saved).complete);
        for (int i : {1, 2}) {
            EXPECT_EQ(saved->Roster[i].Status, status::Dead) << i;
            EXPECT_EQ(saved->Roster[i].LocFloor, 0) << i;
        }
    }
}

}  // namespace
}  // namespace zar
