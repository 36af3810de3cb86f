// The real program plays scripts in its Qt window (offscreen) with the
// clipping check on, and no text may be cut by its control:
// - tests/scripts/every_screen.txt shows every screen of the town and every
//   kind of dialog (on the world of tests/data/town_visit);
// - tests/scripts/long_lists.txt pages through the lists and grids filled past
//   what they show (the shipped world with the full roster of
//   tests/data/long_lists).
// Each size the windows are shown at is one line of the table at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>

#include "support/real_game.h"

namespace zar {
namespace {

namespace fs = std::filesystem;

struct Size {
    const char* name;
    const char* arguments;  // added to the command line
};

void PrintTo(const Size& size, std::ostream* os) { *os << size.name << " '" << size.arguments << "'"; }

class Clipping : public ::testing::TestWithParam<Size> {
protected:
    // Plays tests/scripts/`script` on the game folder of `g`; expects a clean
    // run without any text reported cut.
    void Play(testing::RealGame& g, const std::string& script) {
        const fs::path errors = g.temp / "stderr.txt";
        // The file chooser opens in the home folder: one of the test's own,
        // with a tune in it.
        const fs::path home = g.temp / "home";
        fs::create_directories(home);
        std::ofstream(home / "edge.mid") << "MThd";
        const std::string play =
            "QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ZAR_SCRIPT_EXIT=1 "
            "ZAR_SCRIPT_DELAY_MS=2 ZAR_REPORT_CLIPPING=1 HOME='" +
            home.string() + "' XDG_CONFIG_HOME='" + g.configHome.string() + "' XDG_DATA_HOME='" +
            (g.temp / "data").string() + "' '" + ZAR_GAME_PROGRAM + "' --seed 7 --script '" +
            (fs::path(ZAR_SOURCE_DIR) / "tests/scripts" / script).string() + "' --transcript '" +
            g.transcriptFile.string() + "' --game-dir '" + g.game.string() + "' " +
            GetParam().arguments + " 2>'" + errors.string() + "'";
        const int status = std::system(play.c_str());

        std::string clipped, other;
        std::ifstream err(errors);
        for (std::string line; std::getline(err, line);) {
            (line.rfind("zar: clipped: ", 0) == 0 ? clipped : other) += line + "\n";
        }
        EXPECT_EQ(status, 0) << play << "\n" << other;
        EXPECT_TRUE(clipped.empty()) << "texts cut by their controls:\n" << clipped;
    }

    // The kinds of the dialogs the transcript lists, and the pattern of the
    // last file chooser.
    static std::set<std::string> Kinds(const testing::RealGame& g, std::string* lastFile) {
        std::set<std::string> kinds;
        std::ifstream in(g.transcriptFile);
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json e = nlohmann::json::parse(line);
            kinds.insert(e["kind"].get<std::string>());
            if (e["kind"] == "file") *lastFile = e["text"];
        }
        return kinds;
    }
};

TEST_P(Clipping, EveryScreenShowsEveryTextWhole) {
    testing::RealGame g("town_visit");
    ASSERT_TRUE(g.ready);
    Play(g, "every_screen.txt");
    // The script reached every kind of dialog, the last one too.
    std::string lastFile;
    EXPECT_EQ(Kinds(g, &lastFile),
              (std::set<std::string>{"message", "question", "input", "choice", "file"}));
    EXPECT_EQ(lastFile, "*.bmp;*.jpg;*.gif");
}

TEST_P(Clipping, LongListsShowWholeRows) {
    testing::RealGame g("");
    const fs::path source = ZAR_SOURCE_DIR;
    const fs::path world = g.temp / "world";
    fs::copy(source / "content", world, fs::copy_options::recursive);
    fs::copy_file(source / "tests/data/long_lists/roster.txt", world / "roster.txt",
                  fs::copy_options::overwrite_existing);
    const std::string build = std::string("'") + ZAR_DATA_TOOL + "' build '" + world.string() +
                              "' '" + g.game.string() + "'";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    Play(g, "long_lists.txt");
    // The sheet's handing over reached the chooser.
    std::string lastFile;
    EXPECT_EQ(Kinds(g, &lastFile), std::set<std::string>{"choice"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, Clipping, ::testing::Values(Size{"Default", ""}, Size{"Larger", "--scale 1.5"},
                                           Size{"Double", "--scale 2"}),
                         [](const ::testing::TestParamInfo<Size>& info) { return info.param.name; });

}  // namespace
}  // namespace zar
