// The program itself plays tests/scripts/town_dialogs.txt headless: the input
// box, the yes/no question and the character chooser are answered by the
// script, written to the transcript with their answers, and the item handed
// over in the tavern is in the saved ZAR1.DAT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "core/data_files.h"
#include "support/temp_folder.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

TEST(TownScript, DialogsAnsweredByTheRealProgram) {
    testing::TempFolder temp;
    const fs::path source = ZAR_SOURCE_DIR;
    const fs::path game = temp / "game";
    const fs::path transcript = temp / "transcript.jsonl";
    const std::string build = std::string("'") + ZAR_DATA_TOOL + "' build '" +
                              (source / "tests/data/town_dialogs").string() + "' '" +
                              game.string() + "'";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    const std::string play =
        "XDG_CONFIG_HOME='" + temp.path().string() + "' XDG_DATA_HOME='" +
        (temp / "data").string() + "' '" + ZAR_GAME_PROGRAM + "' --headless --script '" +
        (source / "tests/scripts/town_dialogs.txt").string() + "' --transcript '" +
        transcript.string() + "' --game-dir '" + game.string() + "'";
    ASSERT_EQ(std::system(play.c_str()), 0) << play;

    // kind -> title, text and answer of its (only) entry.
    std::map<std::string, nlohmann::json> entries;
    std::ifstream in(transcript);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json e = nlohmann::json::parse(line);
        EXPECT_EQ(entries.count(e["kind"]), 0u) << line;
        entries[e["kind"]] = e;
    }
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries["input"]["title"], "キャラクターの名前の変更");
    EXPECT_EQ(entries["input"]["answer"], "ベル");
    EXPECT_EQ(entries["question"]["text"], "アルフを削除します　よいですか？");
    EXPECT_EQ(entries["question"]["answer"], "0");
    EXPECT_EQ(entries["choice"]["text"], "キャラクターを選んでください");
    EXPECT_EQ(entries["choice"]["answer"], "ベル");

    GameState saved;
    ASSERT_TRUE(DecodeZar1(testing::ReadBytes(game / kPlayerFileName), saved).complete);
    EXPECT_EQ(saved.Roster[1].Name, "アルフ");
    EXPECT_EQ(saved.Roster[1].Items[0], 0);
    EXPECT_EQ(saved.Roster[2].Name, "ベル");
    EXPECT_EQ(saved.Roster[2].Items[0], 1);
    // Closing the town dissolved the party.
    EXPECT_EQ(saved.Roster[1].LocFloor, 0);
    EXPECT_EQ(saved.Roster[2].LocFloor, 0);
}

}  // namespace
}  // namespace zar
