// A chest and the camp played by the real program headless on the shipped
// world with the fights' party (tests/data/combat_party.txt): a fight on
// floor 1 won in one round leaves a chest; アルフ inspects it and opens it
// (a poison needle, a helm found); in camp ベラ heals him, ミラ tells where the
// party stands and takes it back to the entrance; the script ends there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

const fs::path kSource = ZAR_SOURCE_DIR;

// The fight: アルフ fights, ベラ casts BRES on him, ミラ GLAY; the monster dies
// in the first round. Then the chest, then the camp.
const char* const kScript =
    "seed 65\nkey Space\nwait 500\nkey E\nkey D\nkey Up\nkey Enter\n"
    "key F\nkey Enter\nkey S\ntext BRES\nkey Enter\nkey 1\nkey S\ntext glay\nkey Enter\nkey Enter\n"
    "key G\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
    "key Enter\n"                // "モンスターは宝箱を持っていた"
    "key I\nkey 1\nwait 2000\n"  // アルフ inspects
    "key O\nkey 1\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"  // and opens
    "key 2\nkey S\ntext bres\nkey Enter\nkey Enter\nkey Enter\nkey L\n"
    "key 3\nkey S\ntext mapkit\nkey Enter\nkey Enter\nkey S\ntext lybna\nkey Enter\nkey Enter\n";

TEST(ChestProgram, WinAFightInspectAndOpenTheChestHealTellThePlaceAndReturn) {
    RealGame g("");
    const fs::path world = g.temp / "world";
    fs::create_directories(world);
    fs::copy(kSource / "content", world, fs::copy_options::recursive);
    fs::copy_file(kSource / "tests/data/combat_party.txt", world / "roster.txt",
                  fs::copy_options::overwrite_existing);
    const std::string build = std::string("'") + ZAR_DATA_TOOL + "' build '" + world.string() +
                              "' '" + g.game.string() + "' >/dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0);
    const fs::path player = g.game / kPlayerFileName;
    auto s = std::make_unique<GameState>();
    ASSERT_TRUE(DecodeZar1(testing::ReadBytes(player), *s).complete);
    // ミラ has learned LYBNA, the return to the entrance, with one point.
    *s->Roster[3].KnownSpellRef(school::Wizard, 4, 3) = -1;
    *s->Roster[3].SpellPointsRef(school::Wizard, 4) = 1;
    testing::WriteBytes(player, EncodeZar1(*s));

    ASSERT_EQ(g.Play(kScript), 0);
    const auto at = std::find(g.told.begin(), g.told.end(), "message:モンスターは宝箱を持っていた");
    ASSERT_NE(at, g.told.end());
    EXPECT_EQ(Lines(at + 1, g.told.end()),
              (Lines{"message:罠に引っ掛かった", "message:げっ！ 毒針が飛んできた",
                     "message:アルフは\n毒に犯された", "message:アルフは\n兜を手に入れた",
                     "input:呪文を入力して下さい", "choice:誰に？", "message:アルフは全快した",
                     "input:呪文を入力して下さい",
                     "message:パーティーは現在　南を向いています\n城から東に　０南に１\n"
                     "地下１階にいます",
                     "input:呪文を入力して下さい", "message:唱えた"}));

    auto saved = std::make_unique<GameState>();
    ASSERT_TRUE(DecodeZar1(testing::ReadBytes(player), *saved).complete);
    const CharacterRecord& alf = saved->Roster[1];
    EXPECT_EQ(alf.Status & status::Poisoned, status::Poisoned);
    EXPECT_EQ(alf.HP, alf.MaxHP);
    int found = 0;
    for (int place = 0; place < kItemPlaces; ++place) {
        const ItemRecord* item = saved->Item(alf.Items[place]);
        if (item == nullptr || alf.Items[place] == s->Roster[1].Items[place]) continue;
        ++found;
        EXPECT_EQ(item->UnknownName, "兜");
        EXPECT_EQ(item->FoundCount, s->ItemCatalogue[alf.Items[place]].FoundCount + 1);
        EXPECT_EQ(alf.ItemFlags[place] & itemflag::Unidentified, itemflag::Unidentified);
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(saved->Roster[3].SpellPointsAt(school::Wizard, 4), 0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(saved->Roster[i].LocFloor, 1) << i;
        EXPECT_EQ(saved->Roster[i].LocX, 0) << i;
        EXPECT_EQ(saved->Roster[i].LocY, 0) << i;
        EXPECT_EQ(saved->Roster[i].Gold, 0) << i;
    }
}

}  // namespace
}  // namespace zar
