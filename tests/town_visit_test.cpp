// The program itself plays a whole town visit headless (tests/scripts/town_visit.txt
// on the world of tests/data/town_visit, with a fixed seed): a party of six formed
// with an alignment clash refused, gold split, the shop's buy, sell, uncurse and
// identify, rests in every room with a level-up and a birthday, a raising that
// succeeds and one that fails after it, every ranking, and music chosen in the
// configuration. The transcript holds the game's texts; ZAR1.DAT and Zar.ini hold
// the results.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

struct Shown {
    std::string kind, title, text, answer;
};

// Marks an entry whose text depends on the dice (the stats a level brings).
const char* const kAnyText = "*";

TEST(TownVisit, AWholeVisitPlayedByTheRealProgram) {
    testing::TempFolder temp;
    const fs::path source = ZAR_SOURCE_DIR;
    const fs::path game = temp / "game";
    const fs::path transcript = temp / "transcript.jsonl";
    const std::string build = std::string("'") + ZAR_DATA_TOOL + "' build '" +
                              (source / "tests/data/town_visit").string() + "' '" +
                              game.string() + "'";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    const std::string play =
        "XDG_CONFIG_HOME='" + temp.path().string() + "' XDG_DATA_HOME='" +
        (temp / "data").string() + "' '" + ZAR_GAME_PROGRAM + "' --headless --seed 7 --script '" +
        (source / "tests/scripts/town_visit.txt").string() + "' --transcript '" +
        transcript.string() + "' --game-dir '" + game.string() + "'";
    ASSERT_EQ(std::system(play.c_str()), 0) << play;

    std::vector<Shown> shown;
    std::ifstream in(transcript);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json e = nlohmann::json::parse(line);
        shown.push_back({e["kind"], e["title"], e["text"], e["answer"]});
    }
    const std::string shop = "トロメア亭主";
    const std::string priest = "アンティノラ司祭";
    const std::string weeks = "何週間宿泊しますか?";
    const std::vector<Shown> expected = {
        // Tavern: six shares of 6000.
        {"message", "", "お金を山分けしました\n一人１０００です", "13"},
        // Shop.
        {"message", shop, "まいどありっ\nこれが最後の一つですよ", "13"},
        {"message", shop, "呪われてますよ", "13"},
        {"message", shop, "まいどありっ\n他にも何か売って下さい", "13"},
        {"message", shop, "呪いを解きました", "13"},
        {"message", shop, "アンタ，呪われた装備してないよ", "13"},
        {"message", shop, "識別できました", "13"},
        {"message", shop, "どれも識別されてるよ", "13"},
        // Inn: カイ's level-up in its order, then the other rooms.
        {"message", "いぬごや", "カイは\n寝苦しそうに眠っている・・・", "13"},
        {"message", "ＬＶＵＰ", "カイはＬＶが上がった\n最大ＨＰが１ポイントあがった", "13"},
        {"message", "", kAnyText, "13"},
        {"message", "", "２個の呪文を憶えた", "13"},
        {"input", "簡易寝台", weeks, "2"},
        {"message", "簡易寝台", "カイは\n眠っている・・・", "13"},
        {"message", "", "次のＬＶまであと１３５０ポイントです", "13"},
        {"input", "シングルルーム", weeks, "1"},
        {"message", "シングルルーム", "ドナは\n健やかに眠っている・・・", "13"},
        {"message", "", "ハッピーバースデー\n＼(^o^)／\nドナは\n誕生日を迎えました", "13"},
        {"message", "", "次のＬＶまであと１０００ポイントです", "13"},
        {"input", "スイートルーム", weeks, "2"},
        {"message", "スイートルーム", "アルフは\n気持ちよく眠っている・・・", "13"},
        {"message", "", "次のＬＶまであと１０００ポイントです", "13"},
        {"input", "ＶＩＰルーム", weeks, "1"},
        {"message", "ＶＩＰルーム", "フィンは\nリッチな気分で眠っている・・・", "13"},
        {"message", "", "次のＬＶまであと８００ポイントです", "13"},
        // Temple: a raising that succeeds, then one that fails.
        {"message", priest, "回復した", "13"},
        {"message", priest, "ガスは\n灰塵と化した！！", "13"},
    };
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("transcript entry " + std::to_string(i));
        EXPECT_EQ(shown[i].kind, expected[i].kind);
        EXPECT_EQ(shown[i].title, expected[i].title);
        EXPECT_EQ(shown[i].answer, expected[i].answer);
        if (expected[i].text != kAnyText) {
            EXPECT_EQ(shown[i].text, expected[i].text);
        } else {
            EXPECT_TRUE(shown[i].text.ends_with("ポイント上がった\n") ||
                        shown[i].text.ends_with("ポイント下がった\n"))
                << shown[i].text;
        }
    }

    GameState saved;
    ASSERT_TRUE(DecodeZar1(testing::ReadBytes(game / kPlayerFileName), saved).complete);
    CharacterRecord* r = saved.Roster.data();
    // The clash kept ザック out of the party and of the split.
    EXPECT_EQ(r[2].Gold, 777);
    // Shares less what each spent: アルフ shopped (-100 +25 -60 -20) and took the
    // suite for two weeks; カイ, ドナ and フィン paid their rooms; ドナ paid エド's
    // raising (250 a level) and ベラ ガス's.
    EXPECT_EQ(r[1].Gold, 445);
    EXPECT_EQ(r[3].Gold, 750);
    EXPECT_EQ(r[4].Gold, 900);
    EXPECT_EQ(r[5].Gold, 400);
    EXPECT_EQ(r[7].Gold, 500);
    // アルフ's pack: the cursed sword gone, the ring identified, the armour sold,
    // the ダガー bought; the shop's stock follows.
    EXPECT_EQ(r[1].Items[0], 0);
    EXPECT_EQ(r[1].Items[1], 4);
    EXPECT_EQ(r[1].ItemFlags[1], 0);
    EXPECT_EQ(r[1].Items[2], 0);
    EXPECT_EQ(r[1].Items[3], 6);
    EXPECT_EQ(saved.ItemCatalogue[6].Stock, 0);
    EXPECT_EQ(saved.ItemCatalogue[5].Stock, 1);
    // カイ's level and the two spells he learned, full spell points after the cot.
    EXPECT_EQ(r[4].Level, 2);
    EXPECT_EQ(r[4].MaxLevel, 2);
    int learned = 0;
    for (int slot = 1; slot <= 3; ++slot) learned += *r[4].KnownSpellRef(0, 1, slot) != 0;
    EXPECT_EQ(learned, 2);
    EXPECT_EQ(r[4].MaxSpellPointsAt(0, 1), 3);
    // ドナ's birthday: 360 days and a week.
    EXPECT_EQ(r[5].Age, 25);
    EXPECT_EQ(r[5].AgeDays, 2);
    // エド raised with one hit point and one vitality less; ガス turned to ashes.
    EXPECT_EQ(r[6].Status, 0);
    EXPECT_EQ(r[6].HP, 1);
    EXPECT_EQ(r[6].Rip, 3);
    EXPECT_EQ(r[6].Vitality, 17);
    EXPECT_EQ(r[8].Status, status::Ashes);
    EXPECT_EQ(r[8].Rip, 3);
    // Closing the town dissolved the party.
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(r[i].LocFloor, 0) << i;

    const std::string ini = testing::ReadBytes(game / "Zar.ini");
    EXPECT_NE(ini.find("\n町外れ=/music/edge.mid\n"), std::string::npos) << ini;
}

}  // namespace
}  // namespace zar
