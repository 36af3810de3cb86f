// Fights played by the real program headless on the shipped world, with the
// party of tests/data/combat_party.txt and the seeded scripts of
// tests/data/combat_fights: a win with spells both ways, monsters striking
// first, an escape, a friendly parting, a party wiped out whose bodies are
// found again, and the guard of floor 2 met through the event script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

const fs::path kSource = ZAR_SOURCE_DIR;

// A game folder of the shipped world with the fights' party, changed first
// by `change`.
struct FightGame {
    explicit FightGame(const std::function<void(GameState&)>& change = {}) {
        const fs::path world = g.temp / "world";
        fs::create_directories(world);
        fs::copy(kSource / "content", world, fs::copy_options::recursive);
        fs::copy_file(kSource / "tests/data/combat_party.txt", world / "roster.txt",
                      fs::copy_options::overwrite_existing);
        const std::string build = std::string("'") + ZAR_DATA_TOOL + "' build '" + world.string() +
                                  "' '" + g.game.string() + "' >/dev/null";
        EXPECT_EQ(std::system(build.c_str()), 0);
        if (change) {
            const fs::path player = g.game / kPlayerFileName;
            auto s = std::make_unique<GameState>();
            EXPECT_TRUE(DecodeZar1(testing::ReadBytes(player), *s).complete);
            change(*s);
            testing::WriteBytes(player, EncodeZar1(*s));
        }
    }
    int Play(const std::string& fight) {
        return g.Play(testing::ReadBytes(kSource / "tests/data/combat_fights" / fight));
    }
    GameState& Saved() {
        saved = std::make_unique<GameState>();
        EXPECT_TRUE(DecodeZar1(testing::ReadBytes(g.game / kPlayerFileName), *saved).complete);
        return *saved;
    }
    bool Told(const std::string& text) const {
        return std::find(g.told.begin(), g.told.end(), "message:" + text) != g.told.end();
    }
    RealGame g{""};
    std::unique_ptr<GameState> saved;
};

// Floor 1: アルフ fights, ベラ heals with BRES, ミラ strikes with GLAY; the
// monsters run, call for help, and cast GLAY and HYDE. The shares are saved.
TEST(CombatProgram, AWinWithSpellsOfBothSchools) {
    FightGame f;
    ASSERT_EQ(f.Play("win.txt"), 0);
    for (const char* text : {
             "モンスターが現れた",
             "ベラは\nBRESの呪文を唱えた",
             "アルフは\n１ポイント回復した",
             "ミラは\nGLAYの呪文を唱えた\n人間は\n５のダメージをうけた\n人間は\n死んだ・・・",
             "ローブを着た人影は\nGLAYの呪文を唱えた\nアルフは\n４のダメージをうけた",
             "見習い魔術師は\nHYDEの呪文を唱えた\nベラは\n眠りに落ちた",
             "人間は\n逃げた・・・",
             "アルフの攻撃！！\nならず者に ２あたり１３のダメージ",
             "モンスターを倒した\n経験値２１３ＥＸＰ獲得",
             "パーティーはそれぞれ\n８０Ｇ手に入れた",
         }) {
        EXPECT_TRUE(f.Told(text)) << text;
    }
    EXPECT_FALSE(f.Told("モンスターは宝箱を持っていた"));
    const GameState& s = f.Saved();
    EXPECT_EQ(s.Roster[1].Exp, 213);
    EXPECT_EQ(s.Roster[2].Exp, 213);
    EXPECT_EQ(s.Roster[3].Exp, 213);
    EXPECT_EQ(s.Roster[1].Gold, 180);
    EXPECT_EQ(s.Roster[3].Gold, 80);
    EXPECT_EQ(s.Roster[2].SpellPointsAt(1, 1), 2);  // four BRES
    EXPECT_EQ(s.Roster[3].SpellPointsAt(0, 1), 2);  // four GLAY
    EXPECT_EQ(s.Roster[2].Status & status::Asleep, 0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(s.Roster[i].LocFloor, 1) << i;
        EXPECT_EQ(s.Roster[i].LocY, 1) << i;
        EXPECT_EQ(s.Roster[i].AC, s.Roster[i].BaseAC) << i;
    }
    int kills = 0;
    for (int m = 1; m <= kCatalogueSize; ++m) kills += s.MonsterCatalogue[m].KillCount;
    EXPECT_EQ(kills, 4);  // the one that ran away is not counted
}

// The fight's messages are in the fight's box, which a key other than Enter,
// Space, Esc or Backspace does not close: an A after the first G changes
// nothing.
TEST(CombatProgram, TheFightsMessagesAreInTheFightsBox) {
    FightGame plain;
    ASSERT_EQ(plain.Play("win.txt"), 0);
    const std::string transcript = testing::ReadBytes(plain.g.transcriptFile);
    std::string script = testing::ReadBytes(kSource / "tests/data/combat_fights/win.txt");
    const size_t g = script.find("key G\n");
    ASSERT_NE(g, std::string::npos);
    script.insert(g + 6, "key A\n");
    FightGame f;
    ASSERT_EQ(f.g.Play(script), 0);
    // The same messages, each closed by the same key.
    EXPECT_EQ(testing::ReadBytes(f.g.transcriptFile), transcript);
    EXPECT_EQ(f.Saved().Roster[1].LocY, 1);
}

// Monsters that strike first act alone in the first round; the party's
// commands follow, and the fight is won.
TEST(CombatProgram, AMonsterFirstStrike) {
    FightGame f;
    ASSERT_EQ(f.Play("first_strike.txt"), 0);
    ASSERT_GE(f.g.told.size(), 4u);
    EXPECT_EQ(f.g.told[0], "message:モンスターが現れた");
    EXPECT_EQ(f.g.told[1], "message:モンスターの先制攻撃");
    // The first round is the monsters' alone: every line under their unknown
    // name (they are identified at its end) comes before アルフ's first attack.
    size_t lastUnknown = 0;
    size_t firstParty = f.g.told.size();
    for (size_t i = 2; i < f.g.told.size(); ++i) {
        if (f.g.told[i].rfind("message:飛ぶ動物の攻撃！！\n", 0) == 0) lastUnknown = i;
        if (f.g.told[i].rfind("message:アルフの攻撃！！\n", 0) == 0)
            firstParty = std::min(firstParty, i);
    }
    EXPECT_GE(lastUnknown, 4u);
    EXPECT_LT(lastUnknown, firstParty);
    EXPECT_TRUE(f.Told("モンスターを倒した\n経験値１００ＥＸＰ獲得"));
    EXPECT_EQ(f.Saved().Roster[2].Exp, 100);
}

// Running away puts the party back on the square it came from.
TEST(CombatProgram, AFleeGoesBackToThePreviousSquare) {
    FightGame f;
    ASSERT_EQ(f.Play("flee.txt"), 0);
    EXPECT_EQ(f.g.told, (Lines{"message:モンスターが現れた"}));
    const GameState& s = f.Saved();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(s.Roster[i].LocFloor, 1) << i;
        EXPECT_EQ(s.Roster[i].LocX, 0) << i;
        EXPECT_EQ(s.Roster[i].LocY, 0) << i;
        EXPECT_EQ(s.Roster[i].Exp, 0) << i;
    }
}

// Friendly monsters left in peace: no fight, the party walks on.
TEST(CombatProgram, AFriendlyParting) {
    FightGame f;
    ASSERT_EQ(f.Play("friendly.txt"), 0);
    EXPECT_EQ(f.g.told, (Lines{"message:モンスターが現れた",
                               "question:友好的な\nローブを着た人影\n戦いますか？"}));
    const GameState& s = f.Saved();
    EXPECT_EQ(s.Roster[1].LocY, 1);
    EXPECT_EQ(s.Roster[1].HP, 70);
}

// A party at one hit point each, parrying, falls; the bodies stay at (0, 1)
// of floor 1. カイ joins in the tavern, goes down and finds アルフ with S.
TEST(CombatProgram, AWipedOutPartyIsFoundAgain) {
    FightGame f([](GameState& s) {
        for (int i = 1; i <= 3; ++i) s.Roster[i].HP = 1;
    });
    ASSERT_EQ(f.Play("wipe.txt"), 0);
    EXPECT_TRUE(f.Told("パーティーは全滅した"));
    EXPECT_TRUE(f.Told("ミラは\n死んだ・・・"));
    EXPECT_NE(std::find(f.g.told.begin(), f.g.told.end(), "choice:見つかりました"), f.g.told.end());
    const GameState& s = f.Saved();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(s.Roster[i].Status, status::Dead) << i;
        EXPECT_EQ(s.Roster[i].LocFloor, 1) << i;
        EXPECT_EQ(s.Roster[i].LocX, 0) << i;
        EXPECT_EQ(s.Roster[i].LocY, 1) << i;
    }
    EXPECT_EQ(s.Roster[1].GroupTag, s.Roster[4].GroupTag);
    EXPECT_NE(s.Roster[2].GroupTag, s.Roster[4].GroupTag);
}

// The guard of floor 2 (fixed fight 200), met by a party taken up again beside
// the lair: the lair's texts and question come first, then the fight with the
// guard and his men; アルフ falls, ベラ and ミラ win and share the rewards.
// The guard is given back the strength of a match for this party of three
// (the world's own guard waits for a party of six of about level 6); his
// experience and gold are the world's.
TEST(CombatProgram, TheGuardOfTheSecondFloor) {
    FightGame f([](GameState& s) {
        for (int i = 1; i <= 3; ++i) {
            s.Roster[i].LocFloor = 2;
            s.Roster[i].LocX = 9;
            s.Roster[i].LocY = 8;
            s.Roster[i].GroupTag = 1;
        }
        MonsterRecord& guard = s.MonsterCatalogue[201];
        guard.HPCount = 8;
        guard.HPPlus = 20;
        guard.AC = 3;
        guard.MaxHits = 2;
        guard.DamagePlus = 2;
        guard.Regen = 2;
    });
    ASSERT_EQ(f.Play("guard.txt"), 0);
    ASSERT_GE(f.g.told.size(), 8u);
    EXPECT_EQ(Lines(f.g.told.begin(), f.g.told.begin() + 6),
              (Lines{"message:床に骨や壊れた武具が散らばっている",
                     "message:壁に荒々しい字で書いてある\n『ゴズ様のなわばり　通行料は命』",
                     "message:奥の暗がりから、\nいびきのような音が聞こえてくる・・・",
                     "message:何者かが、\nこのあたりをねぐらにしているようだ",
                     "question:探しますか？", "message:モンスターが現れた"}));
    EXPECT_TRUE(f.Told("アルフの攻撃！！\n番人ゴズに ダメージをあたえられない！"));
    EXPECT_TRUE(f.Told("アルフは\n死んだ・・・"));
    EXPECT_EQ(Lines(f.g.told.end() - 2, f.g.told.end()),
              (Lines{"message:モンスターを倒した\n経験値３２５０ＥＸＰ獲得",
                     "message:パーティーはそれぞれ\n１６２０Ｇ手に入れた"}));
    const GameState& s = f.Saved();
    EXPECT_EQ(s.Roster[1].Status, status::Dead);
    EXPECT_EQ(s.Roster[1].Exp, 0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(s.Roster[i].LocFloor, 2) << i;
        EXPECT_EQ(s.Roster[i].LocX, 9) << i;
        EXPECT_EQ(s.Roster[i].LocY, 9) << i;
    }
    for (int i : {2, 3}) {
        EXPECT_EQ(s.Roster[i].Exp, 3250) << i;
        EXPECT_EQ(s.Roster[i].Gold, 1620) << i;
        EXPECT_GT(s.Roster[i].HP, 0) << i;
    }
}

}  // namespace
}  // namespace zar
